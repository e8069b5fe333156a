#pragma once
// The limping option's toggle: shows the stored "limpingOnOff" and stores a change at once.
#include "engine/core/Behaviour.h"
#include "engine/ui/Controls.h"

namespace hexma {

class LimpingOnOff final : public engine::Behaviour {
    HEXMA_TYPE(LimpingOnOff)
public:
    engine::Ref<engine::Toggle> m_Toggle;  // taken from this object on creation
    int limpingOnOff = 0;                  // not read

    void fields(engine::Fields& f) override;
    void onCreate() override;
    void onFrame() override;
    void valueChanged(bool on);

private:
    void showStored();
};

}  // namespace hexma
