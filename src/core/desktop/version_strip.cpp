/*
 * Builds the version window's title and moves the sliding strip one tick through its four states.
 * Each state change resets the rest counter, so a rest always lasts a full kRestTicks.
 */
#include "core/desktop/version_strip.h"

namespace kestrova {

std::string versionTitle(int major, int minor, int revision) {
    return "Kestrova  Ver." + std::to_string(major) + "." + std::to_string(minor) +
           std::to_string(revision);
}

void VersionStrip::tick() {
    switch (state_) {
        case 0:
            left_ -= kStep;
            // An equality test is enough because 8880 is exactly 592 steps of 15; a step that did
            // not divide the distance would never stop.
            if (left_ == kFarLeft) {
                state_ = 2;
                counter_ = 0;
            }
            break;
        case 2:
            if (++counter_ == kRestTicks) state_ = 1;
            break;
        case 1:
            left_ += kStep;
            if (left_ == 0) {
                state_ = 3;
                counter_ = 0;
            }
            break;
        default:
            if (++counter_ == kRestTicks) state_ = 0;
            break;
    }
}

}  // namespace kestrova
