// The die of a sample part as the sheet road designs it: the host program
// runs the road on the part into a folder of its own, and its technology
// copy (the part with the analysis, the strip, the punches and the package
// features the road made) is opened on the headless host of this process,
// so that a rebuild of its package feature gives the road's die, sized
// from the blank's real strip layout. The scenes the die operations'
// benchmarks build by hand set the strip's record in the part's frame and
// so get another die.
#pragma once

#include "tests/TestPaths.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/VizIdav/PluginSource/DieOperationsScene.h"

/// The technology copy of the sample part `Sample` after the sheet road,
/// open and current, with its package feature found (not yet rebuilt); Ok
/// false, with Why, when the road or the opening failed. The die model and
/// the operations are put back at the end.
class TDieRoadScene : public TDieOperationsScene
{
public:
  explicit TDieRoadScene(const std::string& Sample = "M2")
  {
    namespace fs = std::filesystem;
    const fs::path Dir = fs::temp_directory_path() / ("DieRoadScene_" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(Dir, ec);
    fs::create_directories(Dir, ec);
    if (RunRoad(Sample, Dir / "out"))
      Open(Sample, Dir / "out");
    fs::remove_all(Dir, ec);
  }
  TDieRoadScene(const TDieRoadScene&) = delete;
  TDieRoadScene& operator=(const TDieRoadScene&) = delete;

  zrapi::IUserObject3DPtr Package;  ///< the road's package feature
  bool Ok = false;
  std::string Why;

private:
  /// The sheet road on the sample part by the host program, its outputs in
  /// Out; false, with Why, when it fails.
  bool RunRoad(const std::string& Sample, const std::filesystem::path& Out)
  {
    std::ostringstream cmd;
    cmd << "'" << ZRHOST_PATH << "' '" << VIZIDAV_PATH << "' --road '"
        << (std::filesystem::path(ZV_SOURCE_DIR) / "scripts" / "roads" / "sheet.road").string() << "' --part '"
        << ZV_SAMPLE_PARTS << "/" << Sample << ".step' --out '" << Out.string() << "' 2>&1";
    FILE* p = popen(cmd.str().c_str(), "r");
    if (!p) {
      Why = "the host program could not be started";
      return false;
    }
    std::string said;
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p))
      said.append(buf, n);
    const int status = pclose(p);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
      return true;
    Why = "the sheet road failed on " + Sample + ": " + said.substr(said.size() > 400 ? said.size() - 400 : 0);
    return false;
  }

  /// Opens the technology copy the road saved in Out and finds its package.
  void Open(const std::string& Sample, const std::filesystem::path& Out)
  {
    namespace fs = std::filesystem;
    Install();
    // The part beside its technology copy, as the road left them.
    std::error_code ec;
    for (const std::string& f : {Sample + ".m3d", Sample + "-99.a3d"})
      fs::copy_file(Out / f, host.Options().ProjectsDir / f, fs::copy_options::overwrite_existing, ec);
    const std::string Copy = (host.Options().ProjectsDir / (Sample + "-99.a3d")).string();
    zrapi::IZelmarDocumentPtr Opened =
        host.App().GetDocuments()->Open(std::wstring(Copy.begin(), Copy.end()), true, false);
    if (!Opened) {
      Why = "the road's technology copy could not be opened";
      return;
    }
    doc = Opened;
    part = zrapi::IZelmarDocument3DPtr(doc)->GetTopPart();
    drApi::MA.R3->IDoc3D = zrapi::IZelmarDocument3DPtr(doc);
    drApi::MA.R3->Part = part;
    const std::string Type = K.UserObjectType.toUtf8();
    const zrapi::IUserObjects3DPtr Features = zrapi::IModelContainerPtr(part)->GetUserObjects3D();
    for (int i = 0; i < Features->GetCount(); ++i) {
      zrapi::IUserObject3DPtr u(Features->GetItem(i));
      if (u && u->GetUserParameters()->GetIdentifier() == std::wstring(Type.begin(), Type.end()))
        Package = u;
    }
    if (!Package) {
      Why = "the road's technology copy has no package feature";
      return;
    }
    Ok = true;
  }
};
