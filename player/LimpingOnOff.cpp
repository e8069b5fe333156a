/*
 * Keeps a toggle and one stored number in step both ways: onFrame pushes the number into the
 * toggle without raising an event, and the handler added in onCreate writes a change back and
 * flushes it.
 */
#include "player/LimpingOnOff.h"

#include "engine/core/SceneObject.h"
#include "engine/store/Store.h"
#include "utilities/SettingsKeys.h"

using namespace engine;

namespace hexma {

void LimpingOnOff::fields(Fields& f) {
    f("m_Toggle", m_Toggle, optional("taken from this object on creation"));
    f("limpingOnOff", limpingOnOff);
}

void LimpingOnOff::onCreate() {
    m_Toggle = object().getComponent<Toggle>();
    if (Toggle* t = m_Toggle.get()) t->addChangeHandler([this](bool on) { valueChanged(on); });
    showStored();
}

void LimpingOnOff::onFrame() { showStored(); }

// Showing the stored value is not a change of it: nothing is written back.
void LimpingOnOff::showStored() {
    Toggle* t = m_Toggle.get();
    if (!t) return;
    const int32_t stored = Store::read(keys::limpingOnOff);
    // A stored number other than 0 or 1 matches neither branch, so the toggle keeps the state it
    // has.
    if (stored == 0) t->setValueWithoutNotify(false);
    else if (stored == 1) t->setValueWithoutNotify(true);
}

void LimpingOnOff::valueChanged(bool on) {
    Store::write(keys::limpingOnOff, on ? 1 : 0);
    Store::flush();
}

}  // namespace hexma
