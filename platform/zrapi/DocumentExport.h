// A 3D document as the outside world sees it: its bodies with their names,
// markings and figures, its features with their error texts, and the
// export of its bodies to STEP.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/zrapi/Base.h"

namespace zrapi {

/// One body of a 3D document: of its top part, then of its components in
/// their order, all the way down (excluded components and hidden bodies
/// left out).
struct DocumentBody {
  std::string Name;     ///< the body's name (UTF-8)
  std::string Marking;  ///< its marking; empty when it has none
  double Volume = 0;    ///< mm3
  double Mass = 0;      ///< kg, the volume times its part's density
  std::array<double, 6> Box{};  ///< minimum x, y, z, maximum x, y, z (mm)
  /// The product name of the body in an export: marking and name joined by
  /// a blank, the name alone without a marking.
  std::string ProductName() const { return Marking.empty() ? Name : Name.empty() ? Marking : Marking + " " + Name; }
};

/// The bodies of a 3D document (an empty list for another document).
std::vector<DocumentBody> DocumentBodies(IZrUnknown* document);

/// One feature of a 3D document's top part, in tree order.
struct DocumentFeature {
  std::uint32_t Id = 0;  ///< its number in the document
  std::string Name;      ///< the name in the model tree (UTF-8)
  /// What the feature stores (its data block and its own references),
  /// reduced to a text that changes when any of it does.
  std::string State;
  std::vector<std::string> Errors;  ///< its error texts (UTF-8)
};

/// The features of a 3D document's top part (an empty list for another
/// document).
std::vector<DocumentFeature> DocumentFeatures(IZrUnknown* document);

/// Writes the bodies of a 3D document to a STEP file as an assembly: one
/// root product named `rootName` (the document file's stem when empty),
/// one child product per body of `DocumentBodies`, in that order, named by
/// `ProductName` ("body N", N its place from 1, for a body with neither). With `body` >= 0 only that body is written, as a product
/// of its own. The file is written whole or not at all. False, with `error`
/// saying why, when it is not a 3D document, has no body or the file cannot
/// be written (the old file then stays as it was).
bool ExportDocumentStep(IZrUnknown* document, const std::filesystem::path& file, std::string& error,
                        const std::string& rootName = {}, int body = -1);

}  // namespace zrapi
