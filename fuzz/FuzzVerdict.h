#pragma once
// Whether the reader under test refused the last input. The targets mark a
// refusal; the replay program checks that every kept regression input, each
// of which once found a fault, is refused now.

namespace tarnix::fuzz {

inline bool& LastInputRefused() {
    static bool refused = false;
    return refused;
}

// Marks the input as refused; returns libFuzzer's "done with this input".
inline int Refused() {
    LastInputRefused() = true;
    return 0;
}

} // namespace tarnix::fuzz
