// The window module's two exported functions; everything else in the module
// stays hidden.

#include <iostream>
#include <string>

#include "UpdateCompanion.h"
#include "Version.h"
#include "WindowEntry.h"
#include "WindowProgram.h"

extern "C" __attribute__((visibility("default"))) const char*
tarnix_window_version(std::uint32_t* interfaceNumber) {
    *interfaceNumber = tarnix::kWindowInterface;
    return tarnix::kProgramVersionText;
}

extern "C" __attribute__((visibility("default"))) int
tarnix_window_main(const tarnix::TWindowStart* start) {
    // The program checks first; this guards against a program that doesn't.
    if (start->Interface != tarnix::kWindowInterface ||
        std::string(start->Version) != tarnix::kProgramVersionText) {
        std::cerr << "The window module of Tarnix v" << tarnix::kProgramVersionText
                  << " refuses to run with Tarnix v" << start->Version
                  << "; put the module of the same release beside the program.\n";
        return 1;
    }
    return tarnix::RunWindowProgram(start->ArgumentCount, start->Arguments,
                                    static_cast<tarnix::TWindowRequest>(start->Request),
                                    tarnix::UpdateCompanion(TARNIX_UPDATE_SERVER));
}
