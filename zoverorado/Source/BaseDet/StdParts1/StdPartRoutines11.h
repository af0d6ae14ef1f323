// Registration of this library's routines in the table of standard-part
// routines, through which the standard-part catalogue builder and the
// technological insert reach them.
#pragma once

/// Registers the profile routines of this library (the pin, the cap screw,
/// the set screw, the stop pin, the guide pillar, the guide bush, the
/// locating sleeve, the hexagon head bolt, the end view of a nut, the
/// hexagon of a socket key, the fitting's section and its collar hexagon)
/// and the pin part builder. Called once by the library's entry at start-up
/// (and by tests); calling it again registers the same routines again.
void RegisterStdPartRoutines11();
