#pragma once
// Sets a flag for the length of a scope and gives it back its value after,
// however the scope is left: the way to say "while this runs, the events that
// watch the flag do nothing".

class TFlagGuard {
public:
    explicit TFlagGuard(bool& flag) : Flag(flag), Before(flag) { Flag = true; }
    ~TFlagGuard() { Flag = Before; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& Flag;
    bool Before;
};
