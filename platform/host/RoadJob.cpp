// The job of a road: staging, the run, the outputs and the summary.
#include "platform/host/RoadJob.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/host/HostProgram.h"
#include "platform/host/Road.h"
#include "platform/p7k/PkWorkers.h"
#include "platform/zrapi/DocumentExport.h"
#include "platform/zrapi/Sheets.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/WholeFile.h"
#include "platform/zrapi/zrapi.h"

namespace zrhost {

namespace {

namespace fs = std::filesystem;

fs::path Normal(const fs::path& p) {
  fs::path n = fs::absolute(p).lexically_normal();
  if (n.filename().empty()) n = n.parent_path();
  return n;
}

std::string ErrorText(zrapi::IApplication& app) {
  zrapi::IZelmarErrorPtr e = app.GetZelmarError();
  return e ? zrapi::ToUtf8(e->GetErrorText()) : std::string();
}

std::vector<zrapi::IZelmarDocumentPtr> Documents(zrapi::IApplication& app) {
  std::vector<zrapi::IZelmarDocumentPtr> r;
  zrapi::IDocumentsPtr docs = app.GetDocuments();
  for (int i = 0, n = docs ? docs->GetCount() : 0; i < n; ++i)
    if (zrapi::IZelmarDocumentPtr d = docs->GetItem(i)) r.push_back(d);
  return r;
}

fs::path FileOf(zrapi::IZelmarDocument* d) { return zrapi::WideToPath(d->GetPathName()); }

/// A text that can stand as a file name: characters no file name may hold
/// become "_".
std::string FileNamePart(const std::string& text) {
  std::string r;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    r += u < 32 || u == 127 || std::string("/\\:*?\"<>|").find(c) != std::string::npos ? '_' : c;
  }
  if (r.empty() || r == "." || r == "..") r = "body";
  return r;
}

std::string Number(double v) {
  char buffer[64];
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, p) : "0";
}

std::string Json(const std::string& text) {
  std::string r = "\"";
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      r += '\\';
      r += c;
    } else if (c == '\n') {
      r += "\\n";
    } else if (u < 32) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", u);
      r += b;
    } else {
      r += c;
    }
  }
  return r + "\"";
}

/// A text of the job with the files of the staging folder named as they
/// will be in the output folder: relative to it.
std::string AsInOutput(std::string text, const fs::path& staging) {
  const std::string prefix = staging.string() + "/";
  for (std::size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
  return text;
}

bool Write(const fs::path& file, const std::string& bytes, const fs::path& staging, std::ostream& out,
           std::ostream& err) {
  std::string reason;
  if (!zrapi::WriteWholeFile(file, bytes, reason)) {
    err << "zrhost: cannot write " << AsInOutput(file.string(), staging) << ": " << reason << "\n";
    return false;
  }
  out << "wrote " << AsInOutput(file.string(), staging) << "\n";
  return true;
}

/// A drawing of the job with the texts of its title block that say what it
/// shows: its name and its material (for the die's assembly, what the die
/// is designed for).
struct DrawingTitle {
  std::string File, Name, Material;
};

/// The title block's text of a cell, its lines joined by blanks.
std::string TitleText(zrapi::IZelmarDocument* d, int cell) {
  const zrapi::IZelmarDocumentPtr doc(d);
  const zrapi::ILayoutSheetsPtr sheets{zrapi::IZelmarDocument2DPtr(doc)};
  zrapi::ILayoutSheetPtr sheet = sheets && sheets->GetCount() > 0 ? sheets->GetItem(0) : nullptr;
  zrapi::IStampPtr stamp = sheet ? sheet->GetStamp() : nullptr;
  zrapi::ITextPtr t = stamp ? stamp->GetText(cell) : nullptr;
  std::string r = t ? zrapi::ToUtf8(t->GetStr()) : std::string();
  std::replace(r.begin(), r.end(), '\n', ' ');
  r.erase(r.find_last_not_of(' ') + 1);  // the blanks a padded text ends in
  return r;
}

/// The summary of a job in JSON and as text.
void Summary(const Options& o, const std::vector<CommandRun>& runs, const std::vector<zrapi::DocumentBody>& bodies,
             const std::vector<DrawingTitle>& drawings, const std::vector<std::string>& files, std::string& json,
             std::string& text) {
  std::ostringstream j, t;
  j << "{\n  \"host\": " << Json(kHostName) << ",\n  \"part\": " << Json(Normal(o.Part).string())
    << ",\n  \"road\": " << Json(Normal(o.Road).string()) << ",\n  \"commands\": [";
  t << "part: " << Normal(o.Part).string() << "\nroad: " << Normal(o.Road).string() << "\n\ncommands:\n";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const CommandRun& r = runs[i];
    j << (i ? "," : "") << "\n    {\"command\": " << r.Id << ", \"line\": " << r.Line
      << ", \"seconds\": " << Number(r.Seconds) << ", \"features\": [";
    char s[32];
    std::snprintf(s, sizeof s, "%.2f", r.Seconds);
    t << "  " << r.Id << " (line " << r.Line << "): " << s << " s";
    for (std::size_t k = 0; k < r.Features.size(); ++k) {
      j << (k ? ", " : "") << Json(r.Features[k]);
      t << (k ? ", " : "; ") << r.Features[k];
    }
    j << "]}";
    t << "\n";
  }
  // What the commands told the user in their message boxes, the analysis's
  // word on a small body it leaves out of the sheet among it.
  j << "\n  ],\n  \"messages\": [";
  t << "\nmessages:\n";
  bool firstMessage = true;
  for (const CommandRun& r : runs)
    for (const std::string& m : r.Messages) {
      j << (firstMessage ? "" : ",") << "\n    {\"command\": " << r.Id << ", \"line\": " << r.Line
        << ", \"text\": " << Json(m) << "}";
      std::string line = m;
      std::replace(line.begin(), line.end(), '\n', ' ');
      t << "  " << r.Id << " (line " << r.Line << "): " << line << "\n";
      firstMessage = false;
    }
  j << "\n  ],\n  \"bodies\": [";
  t << "\nbodies:\n";
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const zrapi::DocumentBody& b = bodies[i];
    j << (i ? "," : "") << "\n    {\"name\": " << Json(b.Name) << ", \"marking\": " << Json(b.Marking)
      << ", \"volume\": " << Number(b.Volume) << ", \"mass\": " << Number(b.Mass) << ", \"box\": [";
    for (std::size_t k = 0; k < 6; ++k) j << (k ? ", " : "") << Number(b.Box[k]);
    j << "]}";
    char line[256];
    std::snprintf(line, sizeof line, "volume %.3f mm3, mass %.4f kg, box %.3f x %.3f x %.3f mm", b.Volume, b.Mass,
                  b.Box[3] - b.Box[0], b.Box[4] - b.Box[1], b.Box[5] - b.Box[2]);
    t << "  " << (i + 1) << ". " << b.ProductName() << ": " << line << "\n";
  }
  j << "\n  ],\n  \"drawings\": [";
  t << "\ndrawings:\n";
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    const DrawingTitle& d = drawings[i];
    j << (i ? "," : "") << "\n    {\"file\": " << Json(d.File) << ", \"name\": " << Json(d.Name)
      << ", \"material\": " << Json(d.Material) << "}";
    t << "  " << d.File << ": " << d.Name << (d.Material.empty() ? "" : "; " + d.Material) << "\n";
  }
  j << "\n  ],\n  \"files\": [";
  t << "\nfiles:\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    j << (i ? "," : "") << "\n    " << Json(files[i]);
    t << "  " << files[i] << "\n";
  }
  j << "\n  ]\n}\n";
  json = j.str();
  text = t.str();
}

bool Job(const Options& o, zrapi::Host& host, std::ostream& out, std::ostream& err, std::size_t* printedBoxes) {
  zrapi::IApplication& app = host.App();
  const fs::path staging = o.Staging;
  // The road, whole, before anything runs.
  std::ifstream in(o.Road, std::ios::binary);
  if (!in.is_open()) {
    err << "zrhost: cannot read the road " << o.Road << "\n";
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Road road;
  std::string error;
  if (!ParseRoad(text, road, error)) {
    err << "zrhost: " << o.Road << ", " << error << "\n";
    return false;
  }

  // The part, saved as the project's document.
  const fs::path part = fs::absolute(o.Part);
  zrapi::IDocumentsPtr docs = app.GetDocuments();
  zrapi::IZelmarDocumentPtr doc = docs ? docs->Open(zrapi::PathToWide(part), true, false) : nullptr;
  if (!doc) {
    err << "zrhost: cannot open " << part.string() << ": " << ErrorText(app) << "\n";
    return false;
  }
  const std::string stem = part.stem().string();
  const fs::path saved = staging / (stem + ".m3d");
  if (!doc->SaveAs(zrapi::PathToWide(saved))) {
    err << "zrhost: cannot save " << saved.filename().string() << ": " << AsInOutput(ErrorText(app), staging) << "\n";
    return false;
  }
  out << "opened " << part.string() << " as " << saved.filename().string() << "\n";

  std::vector<CommandRun> runs;
  if (!RunRoad(host, road, out, runs, error, printedBoxes)) {
    err << "zrhost: " << o.Road << ", " << AsInOutput(error, staging) << "\n";
    return false;
  }
  const std::size_t viewFailures = host.ViewUpdateFailures().size();

  // The documents as the road left them, with the time their save took.
  const auto saveStart = std::chrono::steady_clock::now();
  const double saveProcessorStart = ProcessorSeconds();
  for (const zrapi::IZelmarDocumentPtr& d : Documents(app)) {
    if (!d->GetModified()) continue;
    const fs::path file = FileOf(d.Get());
    if (file.empty()) {
      out << "warning: a changed document of the road has no file and is not kept\n";
      continue;
    }
    if (!d->Save()) {
      err << "zrhost: cannot save " << AsInOutput(file.string(), staging) << ": " << AsInOutput(ErrorText(app), staging)
          << "\n";
      return false;
    }
  }
  {
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.2f s, processor %.2f s",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - saveStart).count(),
                  ProcessorSeconds() - saveProcessorStart);
    out << "save: " << seconds << "\n";
  }
  zrapi::IZelmarDocumentPtr copy;
  for (const zrapi::IZelmarDocumentPtr& d : Documents(app))
    if (FileOf(d.Get()).filename() == stem + "-99.a3d") copy = d;
  if (!copy) {
    err << "zrhost: " << o.Road << ": the road made no technology copy " << stem << "-99.a3d of the part\n";
    return false;
  }

  // The die assembly and every body on its own.
  const std::vector<zrapi::DocumentBody> bodies = zrapi::DocumentBodies(copy.Get());
  if (!zrapi::ExportDocumentStep(copy.Get(), staging / (stem + "-die.step"), error, stem + "-99")) {
    err << "zrhost: " << AsInOutput(error, staging) << "\n";
    return false;
  }
  out << "wrote " << stem << "-die.step\n";
  std::error_code ec;
  if (!fs::create_directory(staging / "parts", ec) && ec) {
    err << "zrhost: cannot make the folder parts: " << ec.message() << "\n";
    return false;
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%02zu-", i + 1);
    const std::string& label = bodies[i].Marking.empty() ? bodies[i].Name : bodies[i].Marking;
    const fs::path file = staging / "parts" / (number + FileNamePart(label) + ".step");
    if (!zrapi::ExportDocumentStep(copy.Get(), file, error, "", static_cast<int>(i))) {
      err << "zrhost: " << AsInOutput(error, staging) << "\n";
      return false;
    }
  }

  // Drawings with their pictures, specifications with their text and CSV:
  // the open ones, then those the road wrote and closed, opened for it.
  std::vector<zrapi::IZelmarDocumentPtr> written = Documents(app);
  std::vector<zrapi::IZelmarDocumentPtr> opened;
  std::set<fs::path> known;
  for (const zrapi::IZelmarDocumentPtr& d : written) known.insert(FileOf(d.Get()).lexically_normal());
  std::vector<fs::path> closed;
  for (const auto& e : fs::directory_iterator(staging, ec))
    if ((e.path().extension() == ".cdw" || e.path().extension() == ".spw") && !known.count(e.path().lexically_normal()))
      closed.push_back(e.path());
  std::sort(closed.begin(), closed.end());
  for (const fs::path& f : closed) {
    zrapi::IZelmarDocumentPtr d = docs->Open(zrapi::PathToWide(f), false, true);
    if (!d) {
      err << "zrhost: cannot open " << AsInOutput(f.string(), staging) << ": " << AsInOutput(ErrorText(app), staging)
          << "\n";
      return false;
    }
    written.push_back(d);
    opened.push_back(d);
  }
  struct CloseOpened {
    std::vector<zrapi::IZelmarDocumentPtr>& Docs;
    ~CloseOpened() {
      for (const zrapi::IZelmarDocumentPtr& d : Docs) d->Close(false);
    }
  } closeOpened{opened};
  std::vector<DrawingTitle> titles;
  for (const zrapi::IZelmarDocumentPtr& d : written) {
    const fs::path file = FileOf(d.Get());
    if (file.empty()) continue;
    if (zrapi::IDrawingDocumentPtr(zrapi::IZelmarDocument2DPtr(d))) {
      fs::path svg = file;
      svg += ".svg";
      std::vector<std::wstring> cut;
      if (!Write(svg, zrapi::DrawingSvg(d.Get(), -1, &cut), staging, out, err)) return false;
      for (const std::wstring& t : cut) out << CutTextWarning(svg.filename().string(), t);
      titles.push_back({AsInOutput(file.string(), staging), TitleText(d.Get(), zrapi::zrStPartNumber),
                        TitleText(d.Get(), zrapi::zrStMaterial)});
    } else if (d->GetDocumentType() == zrapi::zrDocumentSpecification) {
      fs::path txt = file, csv = file;
      txt.replace_extension(".txt");
      csv.replace_extension(".csv");
      if (!Write(txt, zrapi::SpecificationText(d.Get()), staging, out, err) ||
          !Write(csv, zrapi::SpecificationCsv(d.Get()), staging, out, err))
        return false;
    }
  }

  // No view of a drawing failed to update after the commands either.
  std::vector<std::string> failedViews, refusedViews;
  ViewFailures(host, viewFailures, failedViews, refusedViews);
  if (!failedViews.empty()) {
    err << "zrhost: " << o.Road << ": views of the drawings were left without their curves:";
    for (const std::string& v : failedViews) err << "\n  " << v;
    err << "\n";
    return false;
  }
  for (const std::string& v : refusedViews) out << "warning: " << v << " (the view is left without its curves)\n";

  // The summary names every file of the job.
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(staging).generic_string());
  for (const char* f : {"summary.json", "summary.txt", "journal.txt"}) files.push_back(f);
  if (InsideOutput(o, o.JournalFile)) {
    const std::string journal = Normal(o.JournalFile).lexically_relative(Normal(o.Out)).generic_string();
    if (std::find(files.begin(), files.end(), journal) == files.end()) files.push_back(journal);
  }
  std::sort(files.begin(), files.end());
  std::string json, summary;
  std::sort(titles.begin(), titles.end(), [](const DrawingTitle& a, const DrawingTitle& b) { return a.File < b.File; });
  Summary(o, runs, bodies, titles, files, json, summary);
  return Write(staging / "summary.json", json, staging, out, err) &&
         Write(staging / "summary.txt", summary, staging, out, err);
}

}  // namespace

namespace {

/// A hidden folder or file beside `dir` named after it, `what` and, when
/// `pid` is not 0, a process.
fs::path Beside(const fs::path& dir, const char* what, pid_t pid = getpid()) {
  std::string name(1, '.');
  name += dir.filename().string();
  name += what;
  if (pid != 0) name += std::to_string(pid);
  return dir.parent_path() / name;
}

/// What the road job shares with its stop: the folders to clean when it is
/// stopped, and whether its outputs are already in place. Held while the
/// outputs are put in place, so that a stop comes either before or after.
struct JobState {
  std::mutex Lock;
  fs::path Staging, Dir;
  bool Done = false;
};

JobState& State() {
  static JobState* state = new JobState;  // never destroyed: the stop may run while the process ends
  return *state;
}

/// The entries of an earlier output folder that the road wrote: the files
/// its summary.json names and the folders that hold them. False when the
/// folder holds no summary of this host program.
bool RoadFiles(const fs::path& dir, std::set<fs::path>& files) {
  std::error_code ec;
  const fs::path summary = dir / "summary.json";
  if (!fs::is_regular_file(fs::symlink_status(summary, ec))) return false;
  std::ifstream in(summary, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.find(std::string("\"host\": ") + Json(kHostName)) == std::string::npos) return false;
  const std::size_t list = text.find("\"files\": [");
  if (list == std::string::npos) return false;
  for (std::size_t at = list + 10; at < text.size() && text[at] != ']'; ++at) {
    if (text[at] != '"') continue;
    std::string name;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
      if (text[at] != '\\' || at + 1 >= text.size()) {
        name += text[at];
        continue;
      }
      const char c = text[++at];
      if (c == 'n') {
        name += '\n';
      } else if (c == 'u' && at + 4 < text.size()) {
        name += static_cast<char>(std::strtol(text.substr(at + 1, 4).c_str(), nullptr, 16));
        at += 4;
      } else {
        name += c;
      }
    }
    for (fs::path f = fs::path(name).lexically_normal(); !f.empty(); f = f.parent_path()) files.insert(f);
  }
  return true;
}

/// True when the folder `dir` is the root of a mounted file system: the
/// outputs are put in its place by a rename, which cannot move it.
bool MountPoint(const fs::path& dir) {
  struct statx sx {};
  if (statx(AT_FDCWD, dir.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
      (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
    return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  // A kernel that does not say: a folder on another device than its parent,
  // or the root itself.
  struct stat self {}, parent {};
  if (lstat(dir.c_str(), &self) != 0 || stat((dir / "..").c_str(), &parent) != 0) return false;
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

/// Why `dir` may not be replaced by a road's outputs ("" when it may: it
/// does not exist, or is an empty folder, or a folder whose every entry an
/// earlier road wrote).
std::string OutputRefusal(const fs::path& dir) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(dir, ec);
  if (st.type() == fs::file_type::not_found) return {};
  if (ec) return ec.message();
  if (fs::is_symlink(st)) return "it is a symbolic link; name the folder itself";
  if (!fs::is_directory(st)) return "it is a file, not a folder";
  if (MountPoint(dir))
    return "it is a mount point, which the outputs cannot take the place of; name a folder inside it";
  std::set<fs::path> own;
  const bool road = RoadFiles(dir, own);
  std::vector<std::string> foreign;
  std::size_t entries = 0;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    ++entries;
    const fs::path rel = it->path().lexically_relative(dir);
    const fs::file_status s = it->symlink_status(ec);
    const bool ours = own.count(rel) && (fs::is_regular_file(s) || fs::is_directory(s));
    if (!ours) {
      foreign.push_back(rel.generic_string());
      if (fs::is_directory(s)) it.disable_recursion_pending();
    }
  }
  if (ec) return "it cannot be read: " + ec.message();
  if (entries == 0) return {};
  if (!road) {
    std::string r = "it is a folder that no road wrote (it holds ";
    r += foreign.empty() ? "files" : "\"" + foreign.front() + "\"";
    if (foreign.size() > 1) r += " and " + std::to_string(foreign.size() - 1) + " more";
    return r + "); give an empty folder or a new name";
  }
  if (foreign.empty()) return {};
  std::string r = "it holds files the road did not write: ";
  for (std::size_t i = 0; i < foreign.size() && i < 5; ++i) r += (i ? ", \"" : "\"") + foreign[i] + "\"";
  if (foreign.size() > 5) r += " and " + std::to_string(foreign.size() - 5) + " more";
  return r + "; move them out first";
}

/// Removes the staging and old folders of `dir` whose process is gone (a
/// job stopped by SIGKILL or a crash), putting an old folder back as `dir`
/// when the job was stopped between the two renames of its swap.
void RemoveLeftovers(const fs::path& dir, std::ostream& out) {
  const std::string name = "." + dir.filename().string();
  std::error_code ec;
  std::vector<std::pair<fs::path, bool>> left;  // with whether it is an old folder
  for (const auto& e : fs::directory_iterator(dir.parent_path(), ec)) {
    const std::string entry = e.path().filename().string();
    for (const char* what : {".staging-", ".old-"}) {
      const std::string prefix = name + what;
      if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string digits = entry.substr(prefix.size());
      long pid = 0;
      auto [p, bad] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
      if (bad != std::errc() || p != digits.data() + digits.size() || pid <= 0 || pid == getpid()) continue;
      if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its job still runs
      left.emplace_back(e.path(), what[1] == 'o');
    }
  }
  std::sort(left.begin(), left.end());
  for (const auto& [folder, old] : left) {
    if (old && !fs::exists(fs::symlink_status(dir, ec))) {
      fs::rename(folder, dir, ec);
      if (!ec) {
        out << "put back " << dir.string() << " from " << folder.filename().string()
            << ", left by a job stopped while it replaced it\n";
        continue;
      }
    }
    fs::remove_all(folder, ec);
    if (!ec) out << "removed " << folder.string() << ", left by a stopped job\n";
  }
}

/// Moves what `from` holds besides the entries `own` names (relative to
/// `top`) to the same place under `to` (inside `newTop`), folder by folder: the files that
/// someone else wrote into an earlier output while the job ran. A name the
/// new outputs already hold takes ".kept", ".kept-2" ... after it. Appends
/// the names as they are now, relative to `newTop`; false with `why` when one could
/// not be moved (it then stays where it was).
bool MoveForeign(const fs::path& from, const fs::path& to, const fs::path& top, const fs::path& newTop,
                 const std::set<fs::path>& own, std::vector<std::string>& kept, std::string& why) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(from, ec)) entries.push_back(e.path());
  if (ec) return why = from.string() + ": " + ec.message(), false;
  std::sort(entries.begin(), entries.end());
  bool ok = true;
  for (const fs::path& entry : entries) {
    const fs::path rel = entry.lexically_relative(top);
    const fs::file_status st = fs::symlink_status(entry, ec);
    if (own.count(rel) && fs::is_directory(st)) {
      const fs::path sub = to / entry.filename();
      if (fs::is_directory(fs::symlink_status(sub, ec)) || fs::create_directory(sub, ec))
        ok = MoveForeign(entry, sub, top, newTop, own, kept, why) && ok;
      else
        ok = false, why = sub.string() + ": " + (ec ? ec.message() : "not a folder");
      continue;
    }
    if (own.count(rel) && fs::is_regular_file(st)) continue;  // the road's own: replaced
    fs::path target = to / entry.filename();
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) {
      target = to / entry.filename();
      target += n == 1 ? std::string(".kept") : ".kept-" + std::to_string(n);
    }
    if (renameat2(AT_FDCWD, entry.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0 &&
        ((errno != EINVAL && errno != ENOSYS) || rename(entry.c_str(), target.c_str()) != 0)) {
      why = rel.generic_string() + ": " + std::strerror(errno);
      ok = false;
      continue;
    }
    kept.push_back(target.lexically_relative(newTop).generic_string());
  }
  return ok;
}

/// Stops the process here when the test hook ZRHOST_TEST_KILL_AT_SWAP names
/// this point of the swap.
void KillAt(const char* point) {
  const char* hook = std::getenv("ZRHOST_TEST_KILL_AT_SWAP");
  if (hook && std::strcmp(hook, point) == 0) raise(SIGKILL);
}

/// Puts `staging` in the place of `dir` in one step: where the file system
/// can exchange the two, `dir` is never missing, and the old folder is then
/// at `old`; otherwise in two renames through `old`. `old` is empty when
/// there was no `dir`. False with `why` when nothing changed.
bool Swap(const fs::path& staging, const fs::path& dir, fs::path& old, std::string& why) {
  old.clear();
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT) return why = std::strerror(errno), false;
    if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, dir.c_str(), RENAME_NOREPLACE) == 0) return true;
    if ((errno != EINVAL && errno != ENOSYS) || rename(staging.c_str(), dir.c_str()) != 0)
      return why = std::strerror(errno), false;
    return true;
  }
  const char* hook = std::getenv("ZRHOST_TEST_KILL_AT_SWAP");
  const bool twoRenames = hook && std::strcmp(hook, "between") == 0;
  if (!twoRenames && renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) == 0) {
    old = staging;
    return true;
  }
  if (!twoRenames && errno != EINVAL && errno != ENOSYS) return why = std::strerror(errno), false;
  old = Beside(dir, ".old-");
  if (rename(dir.c_str(), old.c_str()) != 0) return why = std::strerror(errno), old.clear(), false;
  KillAt("between");
  if (rename(staging.c_str(), dir.c_str()) != 0) {
    why = std::strerror(errno);
    rename(old.c_str(), dir.c_str());
    old.clear();
    return false;
  }
  return true;
}

}  // namespace

const char* const kHostName = "zrhost";

fs::path StagingFolder(const fs::path& out) { return Beside(Normal(out), ".staging-"); }

bool PrepareRoad(Options& options, std::ostream& out, std::string& error) {
  const fs::path dir = Normal(options.Out);
  std::error_code ec;
  // The part's name names every document, marking and file of the road.
  const std::string stem = fs::path(options.Part).stem().string();
  if (std::any_of(stem.begin(), stem.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; })) {
    error = "--part: the name " + Json(stem) + " holds a control character; rename the file";
    return false;
  }
  if (!fs::is_directory(dir.parent_path(), ec)) {
    error = "--out: the folder " + dir.parent_path().string() + " that is to hold " + dir.filename().string() +
            " does not exist";
    return false;
  }
  // Refused before anything is made beside it, and again under the lock.
  if (const std::string why = OutputRefusal(dir); !why.empty()) {
    error = "--out: " + dir.string() + " is not replaced: " + why;
    return false;
  }
  // One job at a time on an output folder: the lock lasts as long as the
  // process, past the swap.
  const fs::path lockFile = Beside(dir, ".lock", 0);
  const int lock = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (lock < 0) {
    error = "--out: cannot make the lock file " + lockFile.string() + ": " + std::strerror(errno);
    return false;
  }
  if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? "the output folder " + dir.string() + " is in use by another job"
                                 : "--out: cannot lock " + lockFile.string() + ": " + std::strerror(errno);
    close(lock);
    return false;
  }
  RemoveLeftovers(dir, out);
  if (const std::string why = OutputRefusal(dir); !why.empty()) {
    error = "--out: " + dir.string() + " is not replaced: " + why;
    return false;
  }
  options.Staging = StagingFolder(options.Out);
  {
    std::lock_guard<std::mutex> hold(State().Lock);
    State().Staging = options.Staging;
    State().Dir = dir;
  }
  if (!fs::create_directory(options.Staging, ec)) {
    error = "--out: cannot make the staging folder " + options.Staging.string() + ": " +
            (ec ? ec.message() : "it exists");
    options.Staging.clear();
    std::lock_guard<std::mutex> hold(State().Lock);
    State().Staging.clear();
    return false;
  }
  options.Host.ProjectsDir = options.Staging;
  return true;
}

bool RunRoadJob(const Options& options, zrapi::Host& host, std::ostream& out, std::ostream& err,
                std::size_t* printedBoxes) {
  try {
    return Job(options, host, out, err, printedBoxes);
  } catch (const std::exception& e) {
    err << "zrhost: the road " << options.Road << " failed: " << e.what() << "\n";
  } catch (...) {
    err << "zrhost: the road " << options.Road << " failed\n";
  }
  return false;
}

bool InsideOutput(const Options& options, const fs::path& file) {
  if (options.Road.empty() || file.empty()) return false;
  const fs::path dir = Normal(options.Out), f = Normal(file);
  const std::string rel = f.lexically_relative(dir).generic_string();
  return !rel.empty() && rel != "." && rel.rfind("..", 0) != 0;
}

bool FinishRoad(const Options& options, bool ok, const std::string& journal, std::ostream& out, std::ostream& err) {
  const fs::path staging = options.Staging, dir = Normal(options.Out);
  // A stop waits for this, so that it finds the outputs either not yet
  // in place or in place.
  std::lock_guard<std::mutex> hold(State().Lock);
  std::error_code ec;
  if (ok) {
    ok = Write(staging / "journal.txt", journal, staging, out, err);
    if (ok && InsideOutput(options, options.JournalFile)) {
      const fs::path rel = Normal(options.JournalFile).lexically_relative(dir);
      if (rel != fs::path("journal.txt")) {
        fs::create_directories((staging / rel).parent_path(), ec);
        ok = Write(staging / rel, journal, staging, out, err);
      }
    }
  }
  fs::path old;
  if (ok) {
    KillAt("before");
    std::string why;
    ok = Swap(staging, dir, old, why);
    if (!ok) err << "zrhost: cannot put the outputs in place of " << dir.string() << ": " << why << "\n";
  }
  State().Staging.clear();
  State().Done = ok;
  if (!ok) {
    fs::remove_all(staging, ec);
    return false;
  }
  KillAt("after");
  std::vector<std::string> kept;
  if (!old.empty()) {
    // The earlier outputs go, but only what the road wrote there: whatever
    // else came into the folder while the job ran moves to the new one.
    std::set<fs::path> own;
    RoadFiles(old, own);
    std::string why;
    if (!MoveForeign(old, dir, old, dir, own, kept, why)) {
      // Kept under a name that no later job takes for its own leftovers.
      const fs::path keep = Beside(dir, ".kept-");
      if (rename(old.c_str(), keep.c_str()) == 0) old = keep;
      err << "zrhost: warning: the earlier outputs are left in " << old.string() << ": a file there that the road "
          << "did not write cannot be moved into " << dir.string() << " (" << why << ")\n";
    } else {
      fs::remove_all(old, ec);
      if (ec)
        err << "zrhost: warning: cannot remove the earlier outputs " << old.string() << ": " << ec.message() << "\n";
    }
  }
  for (const std::string& k : kept)
    out << "kept " << k << " in " << dir.string() << ": written into the output folder while the job ran\n";
  out << "outputs in " << dir.string() << "\n";
  return true;
}

namespace {

int stopPipe[2] = {-1, -1};
pid_t jobPid = 0;

void OnStop(int signal) {
  // A process forked from this one goes its own way.
  if (getpid() != jobPid) {
    ::signal(signal, SIG_DFL);
    raise(signal);
    return;
  }
  const int saved = errno;
  const char c = static_cast<char>(signal);
  if (write(stopPipe[1], &c, 1) < 0) {
  }
  errno = saved;
}

}  // namespace

void StopRoadOnSignals(int errFd) {
  if (pipe2(stopPipe, O_CLOEXEC) != 0) return;
  jobPid = getpid();
  std::thread([errFd] {
    char c = 0;
    while (read(stopPipe[0], &c, 1) < 0 && errno == EINTR) {
    }
    const int signal = c;
    std::lock_guard<std::mutex> hold(State().Lock);
    std::error_code ec;
    const char* name = signal == SIGINT ? "SIGINT" : "SIGTERM";
    if (!State().Staging.empty()) {
      fs::remove_all(State().Staging, ec);
      fs::remove_all(State().Staging, ec);  // what a running write made meanwhile
    }
    // The line in one write: the job's other lines come before or after it.
    std::string line = std::string("zrhost: stopped by ") + name;
    if (State().Done)
      line += "; the outputs were already in " + State().Dir.string();
    else if (!State().Dir.empty())
      line += "; the output folder " + State().Dir.string() + " is left as it was";
    line += "\n";
    PkWriteAll(errFd, line.data(), line.size());
    _exit(128 + signal);
  }).detach();
  struct sigaction action {};
  action.sa_handler = OnStop;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace zrhost
