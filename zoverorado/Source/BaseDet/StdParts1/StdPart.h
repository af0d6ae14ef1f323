// The steps every standard part of the die takes the same way: the catalogue
// choice, the head of its stream record and its placement rectangle, the
// grey of its body, the designation numbers, the finish of a bought item's
// part file and the preview at the corners of its placement rectangle.
#pragma once

#include <functional>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"
#include "Service/Geom2D/Mathemat.h"

class TGImage;
class TKmfData;

namespace StdPart {

/// The catalogue row of Family for up to two keys (column, value): a
/// positive column takes the row with the greatest value not above the key,
/// a negative one the row with the smallest value not below it. The
/// catalogue is loaded on the first call. 0 when no row fits, the family is
/// missing or a key column the family declares is 0.
Integer FindRow(Integer Family, Integer Column1, Real Key1, Integer Column2, Real Key2);
/// The value in Column of Row of Family (both from 1); 0 outside the table.
Real Par(Integer Family, Integer Row, Integer Column);
/// What a found row makes of the part: Code = Family * 1000 + Row, and the
/// control model records the catalogue entry (Family, Row) of its detail.
void Chosen(TDetail& D, Integer Family, Integer Row);

/// A number of a designation: two decimals right-aligned in seven
/// characters ("%*.*f"), the leading blanks kept: 8 gives "   8.00".
Str Num(Real Value);
/// The whole part of a size written with at least two digits ("%0*d").
Str Code2(Real Value);

/// Opens the part of the detail for its part file: a new invisible part
/// document (sub-detail 0) with a sketch on the YOZ base plane, into which
/// the half-profile is drawn with its axis along the sketch's x axis. False,
/// with nothing opened, without a modeler or when the part cannot be created
/// (the detail absent from the control model).
Boolean OpenPart(const TDetail& D);
/// Finishes a part made for the die: saved and closed without a
/// designation or a specification section.
void CloseMade(const TDetail& D);
/// The index, in the list of assembly bodies, of the record that the last
/// save on D's kernel modeler stored, found by that save's body; -1 on
/// another modeler or when the save kept no body. Other threads' saves in
/// the meantime do not change it.
Integer SavedRecord(const TDetail& D);

/// The detail drawing: opens the detail's sheet with its view at (x, y),
/// lets Draw draw the views (the profile with tl 1 and its sizes, further
/// views), then closes the view writing the requirement lines S1 to S4 (see
/// TDemStr) and closes the sheet. False, with Draw not called, without a
/// modeler or when the sheet cannot be opened.
Boolean drDetailSheet(const TDetail& D, Real x, Real y, const std::function<void()>& Draw, const Str& S1 = Str(),
                      const Str& S2 = Str(), const Str& S3 = Str(), const Str& S4 = Str());

/// The grey of the standard parts' bodies (red, green and blue 144) with
/// their optical values.
void drColorGrey(const TDetail& D);
/// Finishes a bought item's part: its designation, note and the
/// specification section of standard items, then save and close.
void SaveBought(const TDetail& D, const Str& Name, const Str& Note);

/// Four circles of radius Radius at the corners of R, in the order (RU.x,
/// RU.y), (RU.x, LD.y), (LD.x, RU.y), (LD.x, LD.y), in the colour with a
/// solid pen.
void ShowCorners(TGImage& GI, UInteger Color, const TRect2D& R, Real Radius);
/// The same circles column by column: (LD.x, RU.y), (LD.x, LD.y), (RU.x,
/// RU.y), (RU.x, LD.y).
void ShowCornersByColumn(TGImage& GI, UInteger Color, const TRect2D& R, Real Radius);

/// One value of a stream record after its head: where it goes, the first
/// stream version that carries it (0: every version) and the value it takes
/// from an older stream.
struct TField {
  Real* Value;
  Integer FromVersion = 0;
  Real Missing = 0;
};

/// A record: Design (one byte), Code (32 bits), then the values as 64-bit
/// reals in the order given (the placement rectangle's coordinates in the
/// order of the class's format among them).
void WriteRecord(TKmfData& S, const TDetail& D, const std::vector<Real>& Values);
/// Reads what WriteRecord wrote, skipping the values the stream's version
/// does not carry. A record cut short or a damaged stream changes nothing
/// (the stream keeps its error flag); false then.
Boolean ReadRecord(TKmfData& S, TDetail& D, const std::vector<TField>& Values);

}  // namespace StdPart
