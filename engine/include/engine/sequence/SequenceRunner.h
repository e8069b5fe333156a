#pragma once
// Keeps the running sequences of one engine and resumes them at their point of the frame.
#include <cstdint>
#include <vector>

#include "engine/sequence/Sequence.h"

namespace engine {

class SequenceRunner {
public:
    ~SequenceRunner();
    // Runs the sequence to its first wait; returns 0 if it already finished.
    uint64_t start(Sequence seq, Behaviour* host);
    void stop(uint64_t id);
    void stopHost(const Behaviour* host);
    bool running(uint64_t id) const;
    // Resumes every sequence whose game-time, real-time, next-frame, condition or child wait is over.
    void resumeFrame(uint64_t frame);
    // Resumes sequences waiting for the end of the frame.
    void resumeEndOfFrame();
    size_t size() const { return live_; }
    void clear();

private:
    struct Entry {
        Sequence::Handle h;
        uint64_t id;
        bool stopped;
        bool executing;
    };
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    size_t live_ = 0;
    int passDepth_ = 0;
    Entry* findEntry(uint64_t id);
    const Entry* findEntry(uint64_t id) const;
    void resumeEntry(size_t index);
    template <class Due>
    void resumePass(Due due);
    void compact();
    bool ready(const Sequence::promise_type& p, uint64_t frame) const;
};

}  // namespace engine
