// A base for a class whose object stands for something that must not be
// duplicated (an environment to put back, a log being recorded): a copy is
// a compile error.
#pragma once

class NoCopy {
public:
    NoCopy(const NoCopy&) = delete;
    NoCopy& operator=(const NoCopy&) = delete;

protected:
    NoCopy() = default;
    ~NoCopy() = default;
};
