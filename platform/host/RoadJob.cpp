// The job of a road: staging, the run, the outputs and the summary.
#include "platform/host/RoadJob.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/host/HostProgram.h"
#include "platform/host/Road.h"
#include "platform/zrapi/DocumentExport.h"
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

bool Write(const fs::path& file, const std::string& bytes, std::ostream& out, std::ostream& err) {
  std::string reason;
  if (!zrapi::WriteWholeFile(file, bytes, reason)) {
    err << "zrhost: cannot write " << file.string() << ": " << reason << "\n";
    return false;
  }
  out << "wrote " << file.string() << "\n";
  return true;
}

/// The summary of a job in JSON and as text.
void Summary(const Options& o, const std::vector<CommandRun>& runs, const std::vector<zrapi::DocumentBody>& bodies,
             const std::vector<std::string>& files, std::string& json, std::string& text) {
  std::ostringstream j, t;
  j << "{\n  \"part\": " << Json(Normal(o.Part).string()) << ",\n  \"road\": " << Json(Normal(o.Road).string())
    << ",\n  \"commands\": [";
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

bool Job(const Options& o, zrapi::Host& host, std::ostream& out, std::ostream& err) {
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
    err << "zrhost: cannot save " << saved.string() << ": " << ErrorText(app) << "\n";
    return false;
  }
  out << "opened " << part.string() << " as " << saved.string() << "\n";

  std::vector<CommandRun> runs;
  if (!RunRoad(host, road, out, runs, error)) {
    err << "zrhost: " << o.Road << ", " << error << "\n";
    return false;
  }

  // The documents as the road left them.
  for (const zrapi::IZelmarDocumentPtr& d : Documents(app)) {
    if (!d->GetModified()) continue;
    const fs::path file = FileOf(d.Get());
    if (file.empty()) {
      out << "warning: a changed document of the road has no file and is not kept\n";
      continue;
    }
    if (!d->Save()) {
      err << "zrhost: cannot save " << file.string() << ": " << ErrorText(app) << "\n";
      return false;
    }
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
    err << "zrhost: " << error << "\n";
    return false;
  }
  out << "wrote " << (staging / (stem + "-die.step")).string() << "\n";
  std::error_code ec;
  fs::create_directory(staging / "parts", ec);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%02zu-", i + 1);
    const std::string& label = bodies[i].Marking.empty() ? bodies[i].Name : bodies[i].Marking;
    const fs::path file = staging / "parts" / (number + FileNamePart(label) + ".step");
    if (!zrapi::ExportDocumentStep(copy.Get(), file, error, "", static_cast<int>(i))) {
      err << "zrhost: " << error << "\n";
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
      err << "zrhost: cannot open " << f.string() << ": " << ErrorText(app) << "\n";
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
  for (const zrapi::IZelmarDocumentPtr& d : written) {
    const fs::path file = FileOf(d.Get());
    if (file.empty()) continue;
    if (zrapi::IDrawingDocumentPtr(zrapi::IZelmarDocument2DPtr(d))) {
      fs::path svg = file;
      svg += ".svg";
      if (!Write(svg, zrapi::DrawingSvg(d.Get()), out, err)) return false;
    } else if (d->GetDocumentType() == zrapi::zrDocumentSpecification) {
      fs::path txt = file, csv = file;
      txt.replace_extension(".txt");
      csv.replace_extension(".csv");
      if (!Write(txt, zrapi::SpecificationText(d.Get()), out, err) || !Write(csv, zrapi::SpecificationCsv(d.Get()), out, err))
        return false;
    }
  }

  // The summary names every file of the job.
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(staging).generic_string());
  for (const char* f : {"summary.json", "summary.txt", "journal.txt"}) files.push_back(f);
  std::sort(files.begin(), files.end());
  std::string json, summary;
  Summary(o, runs, bodies, files, json, summary);
  return Write(staging / "summary.json", json, out, err) && Write(staging / "summary.txt", summary, out, err);
}

}  // namespace

namespace {

/// A hidden folder beside `dir` named after it, `what` and this process.
fs::path Beside(const fs::path& dir, const char* what) {
  std::string name(1, '.');
  name += dir.filename().string();
  name += what;
  name += std::to_string(getpid());
  return dir.parent_path() / name;
}

}  // namespace

fs::path StagingFolder(const fs::path& out) { return Beside(Normal(out), ".staging-"); }

bool PrepareRoad(Options& options, std::string& error) {
  options.Staging = StagingFolder(options.Out);
  std::error_code ec;
  if (!fs::create_directory(options.Staging, ec)) {
    error = "--out: cannot make the staging folder " + options.Staging.string() + ": " +
            (ec ? ec.message() : "it exists");
    options.Staging.clear();
    return false;
  }
  options.Host.ProjectsDir = options.Staging;
  return true;
}

bool RunRoadJob(const Options& options, zrapi::Host& host, std::ostream& out, std::ostream& err) {
  try {
    return Job(options, host, out, err);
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
  std::error_code ec;
  if (ok) {
    ok = Write(staging / "journal.txt", journal, out, err);
    if (ok && InsideOutput(options, options.JournalFile)) {
      const fs::path rel = Normal(options.JournalFile).lexically_relative(dir);
      if (rel != fs::path("journal.txt")) {
        fs::create_directories((staging / rel).parent_path(), ec);
        ok = Write(staging / rel, journal, out, err);
      }
    }
  }
  if (ok) {
    const fs::path old = Beside(dir, ".old-");
    const bool had = fs::exists(dir, ec);
    if (had) fs::rename(dir, old, ec);
    if (!ec) fs::rename(staging, dir, ec);
    if (ec) {
      err << "zrhost: cannot put the outputs in place of " << dir.string() << ": " << ec.message() << "\n";
      std::error_code back;
      if (had && !fs::exists(dir, back)) fs::rename(old, dir, back);
      ok = false;
    } else if (had) {
      fs::remove_all(old, ec);
    }
  }
  if (!ok) {
    fs::remove_all(staging, ec);
    return false;
  }
  out << "outputs in " << dir.string() << "\n";
  return true;
}

}  // namespace zrhost
