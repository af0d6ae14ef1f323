// Registration of the further standard parts' profile routines in the table
// of standard-part routines, through which the catalogue builder reaches
// them.
#pragma once

/// Registers the profiles of the ejector pin, the ejector plug, the plug
/// with a spherical seat, the ejector rod, the set screw, the centring
/// sleeve and the support washer. Called once by the library's entry at
/// start-up beside the first standard-part library's registration (and by
/// tests); calling it again registers the same routines again.
void RegisterStdPartRoutines12();
