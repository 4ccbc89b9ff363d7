#pragma once
#include <functional>

// The close of a chapter, stepped from the chapter script's per-frame operation: once the end flag is
// set, timer counts scaled seconds; the finish step runs once when its time has come and the hand-off
// to the shell once when timer passes its time, both checked in the same frame, finish first.
class LevelEndSequence {
public:
    using Step = std::function<void()>;

    // The finish step runs once timer is above this; a negative value runs it on the first frame.
    float finishAfter = 0.6f;
    // The finish step may move it (the tutorial's simple door waits longer).
    float handOffAfter = 4.5f;
    Step finishStep;
    // By default the chapter hands over to the shell's end of level.
    Step handOff = HandToShell;

    float timer = 0;
    bool levelFinished = false;
    bool handedOff = false;

    bool IsEnded() const { return _ended; }
    // Sets the end flag; later calls change nothing.
    void End() { _ended = true; }
    void Update(float deltaTime);

private:
    static void HandToShell();

    bool _ended = false;
};
