#pragma once

#include <string>

namespace kestrova {

// The version window's title: "Kestrova  Ver." then major "." minor and revision run
// together, so 1.2.3 reads "Kestrova  Ver.1.23".
std::string versionTitle(int major, int minor, int revision);

// The picture strip of the version window: it slides left 15 twips a tick until its
// left edge reaches -8880, rests 300 ticks, slides back to 0, rests 300 ticks, and
// starts over.
class VersionStrip {
public:
    static constexpr int kStep = 15;
    static constexpr int kFarLeft = -8880;
    static constexpr int kRestTicks = 300;

    void tick();
    int left() const { return left_; }
    int state() const { return state_; }  // 0 left, 2 rest, 1 right, 3 rest

private:
    int left_ = 0;
    int state_ = 0;
    int counter_ = 0;
};

}  // namespace kestrova
