// Export of a 3D document's bodies to STEP.
#include "platform/zrapi/DocumentExport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "platform/p7k/PkStepAssembly.h"
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/WholeFile.h"

namespace zrapi {

namespace {

using detail::BodyObject;
using detail::PartObject;

// Lists the features and bodies of an open document and writes its bodies to a STEP file. Collect
// walks the part tree and gathers the visible bodies; both DocumentBodies and ExportDocumentStep
// go through it, so a position in the list of the one is the body number for the other. The solids
// are borrowed pointers, used only while the call runs. A closed document, or one without a top
// part, gives empty lists, and the export reports it as an error.
struct Found {
  DocumentBody Info;
  PkSolid* Solid = nullptr;
};

/// The bodies of a part and its components; their volume, mass and box
/// only with `figures` (an export needs none of them, and a box fitted to a
/// body's surfaces costs as much as the export of a small body).
void Collect(const PartObject& part, bool figures, std::vector<Found>& out) {
  detail::FeatureTree* tree = part.TreeIfAny();
  for (const auto& b : part.Bodies()) {
    // Hidden bodies and bodies without a solid take no number, so hiding one moves the numbers of
    // those after it.
    if (!b || !b->Solid() || b->Committed().Hidden) continue;
    Found f;
    f.Solid = b->Solid();
    f.Info.Name = ToUtf8(b->Committed().Name);
    if (detail::ThreadRecord* t = tree ? tree->FindBody(b.Get()) : nullptr) f.Info.Marking = ToUtf8(t->GetMarking().base);
    if (figures) {
      f.Info.Volume = b->Volume();
      // The density is that of the part holding the body, not of the top part: volume 1000000 and
      // density 7850 give a mass of 7.85.
      f.Info.Mass = f.Info.Volume * 1e-9 * part.Committed().Density;
      PkCube box;
      f.Solid->GetGabarit(box);
      f.Info.Box = {box.pmin.x, box.pmin.y, box.pmin.z, box.pmax.x, box.pmax.y, box.pmax.z};
    }
    out.push_back(std::move(f));
  }
  // Components come after the part's own bodies, depth first; an excluded one is left out with
  // everything below it.
  for (const auto& c : part.Components())
    if (c && !c->Excluded()) Collect(*c, figures, out);
}

std::vector<Found> Bodies(IZrUnknown* document, bool figures) {
  std::vector<Found> r;
  auto* doc = detail::NativeAs<detail::DocumentObject>(document);
  if (doc && !doc->Closed() && doc->Top()) Collect(*doc->Top(), figures, r);
  return r;
}

}  // namespace

std::vector<DocumentFeature> DocumentFeatures(IZrUnknown* document) {
  std::vector<DocumentFeature> r;
  auto* doc = detail::NativeAs<detail::DocumentObject>(document);
  detail::FeatureTree* tree = doc && !doc->Closed() && doc->Top() ? doc->Top()->TreeIfAny() : nullptr;
  if (!tree) return r;
  for (const auto& f : tree->Features()) {
    if (!f) continue;
    DocumentFeature d;
    d.Id = f->Local();
    d.Name = ToUtf8(f->FeatureName());
    const std::vector<std::uint8_t>& block = f->Block();
    d.State.assign(block.begin(), block.end());
    // The exclusion flag is added as the last character, so State differs when a feature is
    // excluded even if its block stays the same.
    d.State += f->Excluded() ? '1' : '0';
    for (const std::string& e : f->Errors()) d.Errors.push_back(detail::SingleByteToUtf8(e));
    r.push_back(std::move(d));
  }
  return r;
}

std::vector<DocumentBody> DocumentBodies(IZrUnknown* document) {
  std::vector<DocumentBody> r;
  for (Found& f : Bodies(document, true)) r.push_back(std::move(f.Info));
  return r;
}

// A negative body exports all bodies, otherwise it is a position counted from 0. The error text is
// set only when the result is false.
bool ExportDocumentStep(IZrUnknown* document, const std::filesystem::path& file, std::string& error,
                        const std::string& rootName, int body) {
  auto* doc = detail::NativeAs<detail::DocumentObject>(document);
  if (!doc || doc->Closed() || !doc->Top()) {
    error = "not an open 3D document";
    return false;
  }
  std::vector<Found> bodies = Bodies(document, false);
  // A negative number passes this test and is dealt with in the loop below.
  if (body >= static_cast<int>(bodies.size())) {
    error = "the document has no body " + std::to_string(body);
    return false;
  }
  std::vector<PkAssemblyItem> items;
  // Unnamed bodies are named by their place in the full list, counted from 1: body 2 exported
  // alone is still called "body 3".
  for (std::size_t i = 0; i < bodies.size(); ++i)
    if (body < 0 || static_cast<int>(i) == body)
      items.push_back({bodies[i].Solid, PkMatrix3D(),
                       bodies[i].Info.ProductName().empty() ? "body " + std::to_string(i + 1) : bodies[i].Info.ProductName()});
  if (items.empty()) {
    error = "the document has no body to export";
    return false;
  }
  std::string root = rootName;
  // A caller's name wins; otherwise a single body lends its own name and a whole document the stem
  // of its file name.
  if (root.empty()) root = body >= 0 ? items[0].Name : detail::PathOf(doc->GetPathName()).stem().string();
  // The writer writes a file of its own in the temporary folder; its bytes
  // then replace the target whole, and a failure to write the target says
  // the system's reason.
  static std::atomic<unsigned> exports{0};
  std::error_code tmp;
  std::filesystem::path scratch = std::filesystem::temp_directory_path(tmp);
  // Without a temporary folder the scratch file goes next to the target.
  if (tmp) scratch = file.parent_path();
  std::string name = "zrexport-";
  // The process id keeps processes apart and the counter keeps exports within one process apart,
  // as in "zrexport-4242-1.step".
  name += std::to_string(getpid());
  name += '-';
  name += std::to_string(++exports);
  scratch /= name + ".step";
  std::string why;
  const PkResultType rc = PkWriteStepAssembly(scratch.string().c_str(), root, items, &why);
  std::string bytes;
  if (rc == rt_Success) {
    std::ifstream in(scratch, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) why = "cannot read back \"" + scratch.string() + "\"";
  }
  // Removed before the result is looked at, so a failed export leaves no scratch file behind
  // either. A failure to remove it goes into ec and does not fail the export.
  std::error_code ec;
  std::filesystem::remove(scratch, ec);
  // An empty file counts as a failure even when the writer reported success, so the target is not
  // replaced with nothing.
  if (rc != rt_Success || bytes.empty()) {
    error = "cannot write \"" + file.string() + "\": " + (why.empty() ? "the STEP writer failed" : why);
    return false;
  }
  if (!WriteWholeFile(file, bytes, why)) {
    error = "cannot write \"" + file.string() + "\": " + why;
    return false;
  }
  return true;
}

}  // namespace zrapi
