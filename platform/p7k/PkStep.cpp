// Exchange of bodies with STEP, IGES and BREP files.
#include "platform/p7k/PkStep.h"

#include "platform/p7k/PkBytes.h"
#include "platform/p7k/PkFailureImpl.h"
#include "platform/p7k/PkStream.h"
#include "platform/p7k/PkTopoImpl.h"
#include "platform/p7k/PkWorkers.h"

#include <BRepBuilderAPI_Sewing.hxx>
#include <BinTools.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESSolid_ManifoldSolid.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Standard_Failure.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StepData_StepModel.hxx>
#include <StepShape_ManifoldSolidBrep.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#ifdef ZV_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// The exchange library keeps its settings in process-wide tables, made once
// and never freed (hidden from the leak checker of the sanitizer builds).
// Its reports to the console are switched off: the host owns the output.
std::mutex& ExchangeMutex() {
  static std::mutex m;
  static std::once_flag setUp;
  std::call_once(setUp, [] {
#ifdef ZV_LEAK_CHECKED
    __lsan::ScopedDisabler setUpOnly;
#endif
    PkGuard([] {
      Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
      STEPControl_Controller::Init();
      IGESControl_Controller::Init();
    });
  });
  return m;
}

void NameFaces(PkSolid& s, SimpleName body) {
  const PkNameMaker maker(0, i_SideNone, body);
  for (std::size_t i = 0; i < s.GetFacesCount(); ++i)
    s.GetFace(i)->SetName(maker.MakeName({static_cast<SimpleName>(i)}));
}

enum class Format { Step, Iges, Brep };

/// What a reader made of a file.
struct Loaded {
  bool read = false;           // the file was parsed
  std::vector<TopoDS_Shape> parts;
  std::size_t failed = 0;      // failing checks of loading and transfer
  long firstId = 0;            // the file's number of the first failing entity
  std::string firstText;       // its first failure message
  std::size_t described = 0;   // closed solids the file describes
  std::string exception;       // what the reader threw, when it threw
};


// The text of the exception being handled.
std::string ExceptionText() {
  try {
    throw;
  } catch (const Standard_Failure& f) {
    const char* text = f.GetMessageString();
    return std::string(f.DynamicType()->Name()) + (text && *text ? std::string(": ") + text : std::string());
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

// Failing checks of a check list, counted into `l`; the numbers of the
// entities that failed go into `failedEntities` when given (0 for a failure
// tied to no entity, which leaves the damage unlocated).
void CountFails(const Interface_CheckIterator& checks, const Handle(Interface_InterfaceModel)& model, Format format,
                Loaded& l, std::unordered_set<Standard_Integer>* failedEntities = nullptr) {
  for (checks.Start(); checks.More(); checks.Next()) {
    const Handle(Interface_Check)& c = checks.Value();
    if (c.IsNull() || !c->HasFailed()) continue;
    ++l.failed;
    const Handle(Standard_Transient)& ent = c->Entity();
    if (failedEntities) {
      Standard_Integer number = checks.Number();
      if (number == 0 && !ent.IsNull() && !model.IsNull()) number = model->Number(ent);
      failedEntities->insert(number);  // 0: a failure the reader ties to no entity
    }
    if (l.firstId != 0 || ent.IsNull() || model.IsNull()) continue;
    if (format == Format::Step) {
      if (auto step = Handle(StepData_StepModel)::DownCast(model); !step.IsNull()) l.firstId = step->IdentLabel(ent);
    } else if (auto iges = Handle(IGESData_IGESModel)::DownCast(model); !iges.IsNull()) {
      l.firstId = iges->DNum(Handle(IGESData_IGESEntity)::DownCast(ent));
    }
    if (l.firstId == 0) l.firstId = model->Number(ent);
    if (c->NbFails() > 0) l.firstText = c->CFail(1);
  }
}

// The entities of a STEP file's data section: each id with the ids it
// refers to.
using StepReferences = std::vector<std::pair<std::string, std::vector<std::string>>>;
// `orientedEdges`, when given, receives the ids of the ORIENTED_EDGE entities.
StepReferences ReadStepReferences(const char* path, std::unordered_set<std::string>* orientedEdges = nullptr,
                                  std::string* runOn = nullptr) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = text.find("DATA;");
  if (at == std::string::npos) return {};
  at += 5;
  const std::size_t n = text.size();
  auto digits = [&](std::size_t& i) {
    const std::size_t from = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    std::string id = text.substr(from, i - from);
    id.erase(0, std::min(id.find_first_not_of('0'), id.size() - 1));  // #007 is #7
    return id;
  };
  StepReferences entities;
  while (at < n) {
    const char c = text[at];
    if (c == '/' && at + 1 < n && text[at + 1] == '*') {
      const std::size_t end = text.find("*/", at + 2);
      at = end == std::string::npos ? n : end + 2;
    } else if (c == '#') {
      ++at;
      std::string id = digits(at);
      if (orientedEdges) {
        std::size_t type = text.find_first_not_of(" \t\r\n=", at);
        if (type != std::string::npos && text.compare(type, 14, "ORIENTED_EDGE(") == 0) orientedEdges->insert(id);
      }
      std::vector<std::string> refs;
      bool quoted = false;
      for (; at < n && (quoted || text[at] != ';'); ++at) {
        if (text[at] == '\'') quoted = !quoted;  // '' inside a string toggles twice
        if (quoted && runOn && runOn->empty() && text[at] == '\n') {
          // A string that runs on into the next line's entity instance: the
          // file's strings and entities no longer line up, and what the
          // reader makes of them is not what this scan sees.
          std::size_t k = text.find_first_not_of(" \t\r", at + 1);
          if (k != std::string::npos && text[k] == '#') {
            std::size_t d = k + 1;
            while (d < n && std::isdigit(static_cast<unsigned char>(text[d]))) ++d;
            const std::size_t eq = text.find_first_not_of(" \t\r", d);
            if (d > k + 1 && eq != std::string::npos && text[eq] == '=') *runOn = text.substr(k + 1, d - k - 1);
          }
        }
        if (!quoted && text[at] == '#' && at + 1 < n && std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
          ++at;
          refs.push_back(digits(at));
          --at;
        }
      }
      ++at;
      entities.emplace_back(std::move(id), std::move(refs));
    } else if (text.compare(at, 7, "ENDSEC;") == 0) {
      break;
    } else {
      ++at;
    }
  }
  return entities;
}

// The entity ids of a STEP file that refer to an id the file does not
// define (the reader reports such references apart from the entity that
// holds them, which it leaves with a missing part).
std::unordered_set<std::string> UnresolvedReferrers(const StepReferences& entities) {
  std::unordered_set<std::string> defined;
  for (const auto& e : entities) defined.insert(e.first);
  std::unordered_set<std::string> referrers;
  for (const auto& [id, refs] : entities)
    for (const std::string& r : refs)
      if (!defined.count(r)) referrers.insert(id);
  return referrers;
}

// Why an IGES file breaks the fixed 80-column form (empty when it keeps it):
// sections S, G, D, P and T in this order, each numbered from 1 on; the
// directory in pairs of records whose parameter data lie in the P section and
// point back at them; the terminate record counting the sections; delimiters
// that are single characters and strings (nH...) that fit. OpenCASCADE's
// text parser trusts all of this and can write past its buffers otherwise.
std::string IgesFormFault(const char* path) {
  std::ifstream in(path, std::ios::binary);
  static const std::string order = "SGDPT";
  std::vector<std::string> lines[5];
  std::size_t number = 0, section = 0;
  const auto readNumber = [](const std::string& field, long& value) {
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const std::size_t last = field.find_last_not_of(' ');
    value = 0;
    for (std::size_t i = first; i <= last; ++i) {
      if (field[i] < '0' || field[i] > '9' || value > 100000000) return false;
      value = value * 10 + (field[i] - '0');
    }
    return true;
  };
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() && in.peek() == std::char_traits<char>::eof()) break;
    const std::string at = "line " + std::to_string(number);
    if (line.size() != 80) return at + " is not 80 columns long";
    const std::size_t s = order.find(line[72]);
    if (s == std::string::npos || line[72] == '\0') return at + " belongs to no section";
    if (s < section) return at + " is out of section order";
    section = s;
    long seq = 0;
    if (!readNumber(line.substr(73, 7), seq) || seq != static_cast<long>(lines[s].size()) + 1)
      return at + " is out of sequence";
    lines[s].push_back(line);
  }
  if (lines[4].size() != 1) return "the terminate record is missing";
  const std::string& t = lines[4][0];
  for (std::size_t s = 0; s < 4; ++s) {
    long count = 0;
    if (t[s * 8] != order[s] || !readNumber(t.substr(s * 8 + 1, 7), count) ||
        count != static_cast<long>(lines[s].size()))
      return "the terminate record does not count the " + std::string(1, order[s]) + " section";
  }
  if (lines[2].size() % 2 != 0) return "the directory ends in half an entry";

  // Walks a section's text field by field: false when a string runs past
  // its end or a field is not a single value.
  // No count or pointer of a file can be larger than the file itself.
  std::error_code size;
  const long largest = static_cast<long>(std::filesystem::file_size(path, size));
  const auto walk = [largest](const std::string& text, char param, char record, std::string& why, bool counted) {
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && text[i] == ' ') ++i;
      const std::size_t start = i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      if (i < text.size() && text[i] == 'H' && i > start) {
        const long n = std::stol(text.substr(start, std::min<std::size_t>(i - start, 9)));
        if (i - start > 6 || static_cast<std::size_t>(n) > text.size() - i - 1) {
          why = "a string runs past its data";
          return false;
        }
        i += 1 + static_cast<std::size_t>(n);
      } else {
        while (i < text.size() && text[i] != param && text[i] != record) ++i;
        const std::size_t digits = text.find_first_not_of("0123456789", start + (text[start] == '-' ? 1 : 0));
        if (counted && i > start + (text[start] == '-' ? 1 : 0) && text[start] != ' ' &&
            digits >= i - (text[i - 1] == ' ' ? 1 : 0) &&
            (i - start > 12 || std::labs(std::stol(text.substr(start, i - start))) > largest)) {
          why = "a number is out of range";
          return false;
        }
      }
      if (i >= text.size()) break;
      if (text[i] == record) {
        if (text.find_first_not_of(' ', i + 1) != std::string::npos) {
          why = "text follows their end";
          return false;
        }
        return true;
      }
      if (text[i] != param) {
        why = "a field holds more than one value";
        return false;
      }
      ++i;
    }
    why = "the data do not end";
    return false;
  };

  std::string global;
  for (const std::string& line : lines[1]) global += line.substr(0, 72);
  char param = ',', record = ';';
  const auto delimiter = [&](std::size_t& i, char& d) {
    if (i < global.size() && (global[i] == param || global[i] == record)) return true;  // the default
    if (global.compare(i, 2, "1H") != 0 || i + 2 >= global.size()) return false;
    d = global[i + 2];
    i += 3;
    return true;
  };
  std::size_t g = 0;
  if (!global.empty()) {
    if (!delimiter(g, param)) return "the global section names no parameter delimiter";
    if (g >= global.size() || global[g] != param) return "the global section's delimiters are damaged";
    ++g;
    if (!delimiter(g, record)) return "the global section names no record delimiter";
  }
  const auto sane = [](char d) {
    return d > ' ' && d <= '~' && (d < '0' || d > '9') && d != '+' && d != '-' && d != '.' && d != 'H' && d != 'D' &&
           d != 'E';
  };
  if (!sane(param) || !sane(record) || param == record) return "the global section's delimiters are not usable";
  std::string why;
  if (!global.empty() && !walk(global, param, record, why, false)) return "the global section is damaged: " + why;

  const long pCount = static_cast<long>(lines[3].size());
  for (std::size_t d = 0; d < lines[2].size(); d += 2) {
    const std::string entry = "directory entry " + std::to_string(d + 1);
    long type = 0, pointer = 0, count = 0, type2 = 0;
    if (!readNumber(lines[2][d].substr(0, 8), type) || !readNumber(lines[2][d + 1].substr(0, 8), type2) ||
        type != type2)
      return entry + " has no entity type";
    if (!readNumber(lines[2][d].substr(8, 8), pointer) || !readNumber(lines[2][d + 1].substr(24, 8), count) ||
        pointer < 1 || count < 1 || pointer + count - 1 > pCount)
      return entry + " points outside the parameter data";
    std::string text;
    for (long p = pointer; p < pointer + count; ++p) {
      const std::string& line = lines[3][static_cast<std::size_t>(p - 1)];
      long back = 0;
      if (!readNumber(line.substr(64, 8), back) || back != static_cast<long>(d) + 1)
        return "parameter line " + std::to_string(p) + " does not point back to " + entry;
      text += line.substr(0, 64);
    }
    if (!walk(text, param, record, why, true)) return "the parameter data of " + entry + " are damaged: " + why;
  }
  for (std::size_t p = 0; p < lines[3].size(); ++p) {
    long back = 0;
    if (!readNumber(lines[3][p].substr(64, 8), back) || back < 1 || back % 2 != 1 ||
        back > static_cast<long>(lines[2].size()))
      return "parameter line " + std::to_string(p + 1) + " points to no directory entry";
  }
  return {};
}

// Why the loops of an IGES file cannot be read (empty when they can): each
// edge of a loop (entity 508) must be an edge list (504) or a vertex list
// (502) of the file, which OpenCASCADE's reader takes for granted. Files
// with other than the standard delimiters are left to the reader.
std::string IgesLoopFault(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::map<long, long> types;             // directory entry -> entity type
  std::map<long, std::string> parameters;  // directory entry -> its parameter data
  long entry = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 80) continue;
    const char section = line[72];
    if (section == 'G' && line.compare(73, 7, "0000001") == 0 && line.compare(0, 2, ",,") != 0 &&
        line.compare(0, 7, "1H,,1H;") != 0)
      return {};
    if (section == 'D' && ++entry % 2 == 1) {
      try {
        types[entry] = std::stol(line.substr(0, 8));
      } catch (...) {
        types[entry] = 0;
      }
    } else if (section == 'P') {
      try {
        parameters[std::stol(line.substr(64, 8))] += line.substr(0, 64);
      } catch (...) {
      }
    }
  }
  // The whole numbers of an entity's parameter data, the first `most` of
  // them at most (false when one of those is not a number).
  const auto fieldsOf = [&](long de, std::vector<long>& p, std::size_t most = SIZE_MAX) {
    std::string data = parameters[de];
    data = data.substr(0, data.find(';'));
    p.clear();
    std::stringstream fields(data);
    for (std::string f; p.size() < most && std::getline(fields, f, ',');) {
      try {
        p.push_back(f.find_first_not_of(' ') == std::string::npos ? 0 : std::stol(f));
      } catch (...) {
        return false;
      }
    }
    return true;
  };
  // How many entries a vertex list (502) or an edge list (504) holds, -1
  // when the entry is neither or is damaged.
  const auto countOf = [&](long de, long listType) -> long {
    const auto t = types.find(de);
    if (t == types.end() || t->second != listType) return -1;
    std::vector<long> p;
    if (!fieldsOf(de, p, 2) || p.size() < 2 || p[0] != listType || p[1] < 0) return -1;
    return p[1];
  };
  std::vector<long> p;
  for (const auto& [de, type] : types) {
    if (type == 504) {
      // each edge: its curve, then the vertex list and the index of each end
      if (!fieldsOf(de, p)) return "edge list " + std::to_string(de) + " holds a field that is not a number";
      if (p.size() < 2 || p[0] != 504 || p[1] < 0 || 2 + 5 * static_cast<std::size_t>(p[1]) > p.size())
        return "edge list " + std::to_string(de) + " is damaged";
      for (long e = 0; e < p[1]; ++e)
        for (int end = 0; end < 2; ++end) {
          const std::size_t at = 2 + 5 * static_cast<std::size_t>(e) + 1 + 2 * static_cast<std::size_t>(end);
          const long count = countOf(p[at], 502);
          if (count < 0 || p[at + 1] < 1 || p[at + 1] > count)
            return "edge list " + std::to_string(de) + " names vertex " + std::to_string(p[at + 1]) + " of " +
                   std::to_string(p[at]) + ", which has no such vertex";
        }
      continue;
    }
    if (type != 508) continue;
    if (!fieldsOf(de, p)) return "loop " + std::to_string(de) + " holds a field that is not a number";
    if (p.size() < 2 || p[0] != 508 || p[1] < 0) return "loop " + std::to_string(de) + " is damaged";
    std::size_t at = 2;
    for (long e = 0; e < p[1]; ++e) {
      if (at + 5 > p.size() || p[at + 4] < 0 || at + 5 + 2 * static_cast<std::size_t>(p[at + 4]) > p.size())
        return "loop " + std::to_string(de) + " ends early";
      const long listType = p[at] == 1 ? 502 : 504;
      const auto list = types.find(p[at + 1]);
      if (list == types.end() || list->second != listType)
        return "loop " + std::to_string(de) + " refers to " + std::to_string(p[at + 1]) +
               ", which is not an edge or vertex list";
      const long count = countOf(p[at + 1], listType);
      if (count < 0 || p[at + 2] < 1 || p[at + 2] > count)
        return "loop " + std::to_string(de) + " names entry " + std::to_string(p[at + 2]) + " of " +
               std::to_string(p[at + 1]) + ", which has no such entry";
      at += 5 + 2 * static_cast<std::size_t>(p[at + 4]);
    }
  }
  return {};
}

// An oriented edge that names an edge the file lacks (empty when none
// does): the reader resolves such a reference so that the edge becomes its
// own, and its checks then follow the edge without end.
std::string StepEdgeFault(const StepReferences& entities, const std::unordered_set<std::string>& orientedEdges) {
  std::unordered_set<std::string> defined;
  for (const auto& e : entities) defined.insert(e.first);
  for (const auto& [id, refs] : entities)
    if (orientedEdges.count(id))
      for (const std::string& r : refs)
        if (!defined.count(r)) return "oriented edge #" + id + " names #" + r + ", which the file lacks";
  return {};
}

// An entity of a STEP file that refers to itself through others (empty when
// none does): OpenCASCADE's reader follows such a cycle without end.
std::string StepCycle(const StepReferences& entities) {
  std::unordered_map<std::string, const std::vector<std::string>*> refs;
  for (const auto& e : entities) refs.emplace(e.first, &e.second);
  std::unordered_map<std::string, char> state;  // 1 on the path, 2 done
  for (const auto& e : entities) {
    if (state[e.first] != 0) continue;
    std::vector<std::pair<const std::string*, std::size_t>> path{{&e.first, 0}};
    state[e.first] = 1;
    while (!path.empty()) {
      auto& [id, next] = path.back();
      const auto it = refs.find(*id);
      if (it == refs.end() || next >= it->second->size()) {
        state[*id] = 2;
        path.pop_back();
        continue;
      }
      const std::string& k = (*it->second)[next++];
      char& ks = state[k];
      if (ks == 1) return k;
      if (ks == 0 && refs.count(k)) {
        ks = 1;
        path.emplace_back(&refs.find(k)->first, 0);
      }
    }
  }
  return {};
}

// True when every failure the check list ties to no entity is a reference
// to a missing id.
bool OnlyUnresolvedReferences(const Interface_CheckIterator& checks) {
  for (checks.Start(); checks.More(); checks.Next()) {
    const Handle(Interface_Check)& c = checks.Value();
    if (c.IsNull() || !c->HasFailed() || checks.Number() != 0 || !c->Entity().IsNull()) continue;
    for (Standard_Integer i = 1; i <= c->NbFails(); ++i)
      if (std::string(c->CFail(i)).rfind("Unresolved Reference", 0) != 0) return false;
  }
  return true;
}

// True when no entity the transfer of `root` reaches failed to load (the
// transfer takes such an entity's missing parts for granted). The transfer
// goes up from the root to the entities that refer to it (a product's
// shape definitions and their representations), and down from those to all
// they refer to.
bool LoadedWhole(const Interface_Graph& graph, const Handle(Interface_InterfaceModel)& model,
                 const Handle(Standard_Transient)& root, const std::unordered_set<Standard_Integer>& failed) {
  // Walks from the entities `todo` up (to their referrers) or down (to
  // what is referred to); false on an entity that failed. `reached` gets the
  // entities walked.
  auto walk = [&](std::vector<Handle(Standard_Transient)> todo, bool up,
                  std::vector<Handle(Standard_Transient)>& reached) {
    std::unordered_set<Standard_Integer> seen;
    while (!todo.empty()) {
      const Handle(Standard_Transient) e = todo.back();
      todo.pop_back();
      const Standard_Integer n = e.IsNull() ? 0 : model->Number(e);
      if (n == 0 || failed.count(n)) return false;
      if (!seen.insert(n).second) continue;
      reached.push_back(e);
      Interface_EntityIterator next = up ? graph.Sharings(e) : graph.Shareds(e);
      for (next.Start(); next.More(); next.Next()) todo.push_back(next.Value());
    }
    return true;
  };
  std::vector<Handle(Standard_Transient)> tops, all;
  return walk({root}, true, tops) && walk(tops, false, all);
}

// Solids of the shape, then its loose faces as sheet bodies (connected faces
// make one body); loose faces are sewn first when asked.
void SplitIntoBodies(const TopoDS_Shape& all, bool sewLoose, std::vector<TopoDS_Shape>& parts) {
  PkShapeSet used;
  for (TopExp_Explorer ex(all, TopAbs_SOLID); ex.More(); ex.Next()) {
    parts.push_back(ex.Current());
    for (TopExp_Explorer f(ex.Current(), TopAbs_FACE); f.More(); f.Next()) used.insert(f.Current());
  }
  std::vector<TopoDS_Face> loose;
  for (TopExp_Explorer f(all, TopAbs_FACE); f.More(); f.Next())
    if (used.insert(f.Current()).second) loose.push_back(TopoDS::Face(f.Current()));
  if (loose.empty()) return;
  if (sewLoose && loose.size() > 1) {
    BRepBuilderAPI_Sewing sewing(1e-3);
    for (const TopoDS_Face& f : loose) sewing.Add(f);
    sewing.Perform();
    std::vector<TopoDS_Face> sewn;
    for (TopExp_Explorer f(sewing.SewedShape(), TopAbs_FACE); f.More(); f.Next()) sewn.push_back(TopoDS::Face(f.Current()));
    if (sewn.size() == loose.size()) loose.swap(sewn);
  }
  TopoDS_Shape sheets = PkBuildBody(loose);
  if (sheets.ShapeType() == TopAbs_COMPOUND) {
    for (TopoDS_Iterator it(sheets); it.More(); it.Next()) parts.push_back(it.Value());
  } else {
    parts.push_back(sheets);
  }
}

// Reads a STEP or IGES file. A file whose entities failed to load is not
// transferred, unless `acceptPartial`: then only the roots whose entities all
// loaded are, and none when a failure names no entity (the transfer of a
// damaged entity graph reaches past what was loaded).
template <class Reader>
Loaded ReadExchange(const char* path, Format format, bool acceptPartial) {
  Loaded l;
  try {
    Reader reader;
    if (reader.ReadFile(path) != IFSelect_RetDone) return l;
    const Handle(XSControl_WorkSession)& ws = reader.WS();
    const Handle(Interface_InterfaceModel) model = ws->Model();
    if (model.IsNull()) return l;
    l.read = true;
    std::unordered_set<Standard_Integer> failed;
    CountFails(ws->ModelCheckList(), model, format, l, &failed);
    if (format == Format::Step && failed.count(0)) {
      // Locates the references to ids the file lacks, which the reader
      // reports tied to no entity.
      const std::unordered_set<std::string> referrers = UnresolvedReferrers(ReadStepReferences(path));
      const auto step = Handle(StepData_StepModel)::DownCast(model);
      for (Standard_Integer i = 1, n = model->NbEntities(); !step.IsNull() && i <= n; ++i)
        if (referrers.count(std::to_string(step->IdentLabel(model->Value(i))))) failed.insert(i);
      if (!referrers.empty() && OnlyUnresolvedReferences(ws->ModelCheckList())) failed.erase(0);
    }
    for (Standard_Integer i = 1, n = model->NbEntities(); i <= n; ++i) {
      const Handle(Standard_Transient)& e = model->Value(i);
      if (e.IsNull()) continue;
      if (format == Format::Step ? e->IsKind(STANDARD_TYPE(StepShape_ManifoldSolidBrep))
                                 : e->IsKind(STANDARD_TYPE(IGESSolid_ManifoldSolid)))
        ++l.described;
    }
    if (l.failed == 0) {
      reader.TransferRoots();
    } else if (acceptPartial && !failed.count(0)) {
      const Interface_Graph& graph = ws->Graph();
      for (Standard_Integer i = 1, n = reader.NbRootsForTransfer(); i <= n; ++i)
        if (LoadedWhole(graph, model, reader.RootForTransfer(i), failed)) reader.TransferOneRoot(i);
    } else {
      return l;
    }
    if (!ws->TransferReader().IsNull() && !ws->TransferReader()->TransientProcess().IsNull())
      CountFails(ws->TransferReader()->TransientProcess()->CheckList(Standard_False), model, format, l);
    const TopoDS_Shape all = reader.NbShapes() > 0 ? reader.OneShape() : TopoDS_Shape();
    if (!all.IsNull()) SplitIntoBodies(all, format == Format::Iges, l.parts);
  } catch (...) {
    l.exception = ExceptionText();
    l.parts.clear();
  }
  return l;
}

Loaded ReadBrep(const char* path) {
  Loaded l;
  try {
    TopoDS_Shape all;
    BRep_Builder b;
    // A file cut short must end the read: OpenCASCADE's reader loops at the
    // end of a stream in some of its sections, so the stream throws there.
    std::ifstream in(path, std::ios::binary);
    if (!in) return l;
    in.exceptions(std::ios::eofbit | std::ios::failbit | std::ios::badbit);
    try {
      BRepTools::Read(all, in, b);
    } catch (const std::ios_base::failure&) {
      return l;
    }
    if (all.IsNull()) return l;
    l.read = true;
    for (TopExp_Explorer ex(all, TopAbs_SOLID); ex.More(); ex.Next()) ++l.described;
    SplitIntoBodies(all, false, l.parts);
  } catch (...) {
    l.exception = ExceptionText();
    l.parts.clear();
  }
  return l;
}

// The form in which a reading process hands its result back: the counts
// and texts, then the parts as one compound in the kernel's binary form.
namespace apart {

/// A count or flag of the reply, as 64 bits.
void Put(std::string& out, std::uint64_t v) { PkPutValue(out, v); }

std::string Pack(const Loaded& l) {
  std::string out = "PKRD";
  Put(out, l.read ? 1 : 0);
  Put(out, l.failed);
  Put(out, static_cast<std::uint64_t>(l.firstId));
  PkPutText(out, l.firstText);
  Put(out, l.described);
  PkPutText(out, l.exception);
  Put(out, l.parts.size());
  if (!l.parts.empty()) {
    TopoDS_Compound all;
    BRep_Builder b;
    b.MakeCompound(all);
    for (const TopoDS_Shape& s : l.parts) b.Add(all, s);
    std::ostringstream os(std::ios::binary);
    BinTools::Write(all, os, Standard_False, Standard_False, BinTools_FormatVersion_VERSION_3);
    PkPutText(out, os.str());
  }
  return out;
}

bool Unpack(const std::string& in, Loaded& l) {
  if (in.compare(0, 4, "PKRD") != 0) return false;
  PkBytesReader r{in, 4};
  std::uint64_t read = 0, failed = 0, firstId = 0, described = 0, count = 0;
  if (!r.Get(read) || !r.Get(failed) || !r.Get(firstId) || !r.GetText(l.firstText) || !r.Get(described) ||
      !r.GetText(l.exception) || !r.Get(count))
    return false;
  l.read = read != 0;
  l.failed = static_cast<std::size_t>(failed);
  l.firstId = static_cast<long>(firstId);
  l.described = static_cast<std::size_t>(described);
  if (count == 0) return r.AtEnd();
  std::string bytes;
  if (!r.GetText(bytes) || !r.AtEnd()) return false;
  TopoDS_Shape all;
  try {
    std::istringstream is(bytes, std::ios::binary);
    BinTools::Read(all, is);
  } catch (...) {
    return false;
  }
  if (all.IsNull()) return false;
  for (TopoDS_Iterator it(all); it.More(); it.Next()) l.parts.push_back(it.Value());
  return l.parts.size() == count;
}

}  // namespace apart

// Reads a file here, in this process.
Loaded ReadHere(const std::string& path, Format format, bool acceptPartial) {
  return format == Format::Step   ? ReadExchange<STEPControl_Reader>(path.c_str(), format, acceptPartial)
         : format == Format::Iges ? ReadExchange<IGESControl_Reader>(path.c_str(), format, acceptPartial)
                                  : ReadBrep(path.c_str());
}

bool WriteBlob(int fd, const std::string& bytes) {
  const std::uint64_t n = bytes.size();
  return PkWriteAll(fd, &n, sizeof n) && PkWriteAll(fd, bytes.data(), bytes.size());
}
bool ReadBlob(int fd, std::string& bytes) {
  std::uint64_t n = 0;
  if (!PkReadAll(fd, &n, sizeof n) || n > (std::uint64_t(1) << 40)) return false;
  bytes.resize(static_cast<std::size_t>(n));
  return PkReadAll(fd, bytes.data(), bytes.size());
}

// The reading process. The exchange readers of OpenCASCADE trust the files
// they parse: a damaged entity can make them follow a null handle or write
// past a buffer, which in the host's own process would take the user's open
// documents down with it. So files are parsed in a process split from the
// host's at the first read, which serves one read after another and hands
// each result back through a pipe. A reading process that dies, or hands
// back no whole result, gives the reason of its read, and the next read
// starts a new one. Reading is serialised (the readers share process-wide
// tables), and the lock is held while the process is split, so the reading
// process holds it from the start.
class TReadingProcess {
 public:
  ~TReadingProcess() { Stop(); }

  // The file read apart; false when no reading process can be had (the
  // caller then reads the file itself).
  bool Read(const std::string& path, Format format, bool acceptPartial, Loaded& l) {
    if (pid_ <= 0 && !Start()) return false;
    std::string request(1, static_cast<char>(format));
    request += acceptPartial ? '1' : '0';
    request += path;
    std::string reply;
    if (WriteBlob(toReader_, request) && ReadBlob(fromReader_, reply) && apart::Unpack(reply, l)) return true;
    l = Loaded();
    const int status = Stop();
    if (WIFSIGNALED(status)) {
      const char* name = strsignal(WTERMSIG(status));
      l.exception = std::string("it stopped on the file's content (") + (name ? name : "signal") + ")";
    } else {
      l.exception = "it handed back no whole result";
    }
    return true;
  }

 private:
  bool Start() {
    int up[2], down[2];
    if (pipe2(up, O_CLOEXEC) != 0) return false;
    if (pipe2(down, O_CLOEXEC) != 0) {
      close(up[0]);
      close(up[1]);
      return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      for (const int fd : {up[0], up[1], down[0], down[1]}) close(fd);
      return false;
    }
    if (pid == 0) Serve(down[0], up[1], up[0], down[1]);
    close(down[0]);
    close(up[1]);
    pid_ = pid;
    toReader_ = down[1];
    fromReader_ = up[0];
    return true;
  }

  // The reading process's loop: a request is the format, the partial flag
  // and the path; the reply the packed result. It ends when the host's end
  // of the pipe closes.
  [[noreturn]] static void Serve(int in, int out, int unusedIn, int unusedOut) {
    close(unusedIn);
    close(unusedOut);
    // A fault ends the process at once, with the signal for the host to
    // report, rather than through the handlers set for the host.
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
      struct sigaction action {};
      action.sa_handler = SIG_DFL;
      sigemptyset(&action.sa_mask);
      sigaction(sig, &action, nullptr);
    }
    std::string request;
    while (ReadBlob(in, request) && request.size() >= 2) {
      std::string reply;
      try {
        reply = apart::Pack(ReadHere(request.substr(2), static_cast<Format>(request[0]), request[1] == '1'));
      } catch (...) {
        _exit(2);
      }
      if (!WriteBlob(out, reply)) break;
    }
    _exit(0);  // no exit handlers: they belong to the host
  }

  // Ends the reading process; its wait status.
  int Stop() {
    if (pid_ <= 0) return 0;
    close(toReader_);
    close(fromReader_);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    toReader_ = fromReader_ = -1;
    return status;
  }

  pid_t pid_ = -1;
  int toReader_ = -1, fromReader_ = -1;
};

Loaded ReadApart(const std::string& path, Format format, bool acceptPartial) {
  std::lock_guard<std::mutex> lock(ExchangeMutex());
  static TReadingProcess* reader = new TReadingProcess;  // lives as long as the host
  Loaded l;
  if (!reader->Read(path, format, acceptPartial, l)) return ReadHere(path, format, acceptPartial);
  return l;
}

std::string Quoted(const char* path) { return std::string("\"") + path + "\""; }

PkResultType Fail(PkReadReport* report, PkResultType rc, const std::string& text) {
  if (report) report->Text = text;
  return rc;
}

PkResultType ReadFileOf(const char* path, Format format, RPArray<PkSolid>& bodies, PkReadReport* report,
                        bool acceptPartial);

PkResultType ReadFile(const char* path, Format format, RPArray<PkSolid>& bodies, PkReadReport* report,
                      bool acceptPartial) {
  static const char* const operations[] = {"PkReadStepFile", "PkReadIgesFile", "PkReadBrepFile"};
  PkOperation operation(operations[static_cast<int>(format)]);
  PkReadReport own;
  if (!report) report = &own;
  const PkResultType rc = ReadFileOf(path, format, bodies, report, acceptPartial);
  if (rc != rt_Success && !report->Text.empty()) PkFail(report->Text);
  return operation.Done(rc);
}

PkResultType ReadFileOf(const char* path, Format format, RPArray<PkSolid>& bodies, PkReadReport* report,
                        bool acceptPartial) {
  if (report) *report = PkReadReport();
  if (!path || !*path) return Fail(report, rt_FileOpenError, "no file named");
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return Fail(report, rt_FileOpenError, Quoted(path) + ": is a folder");
  if (!std::filesystem::is_regular_file(path, ec)) return Fail(report, rt_FileOpenError, Quoted(path) + ": no such file");
  static const char* const names[] = {"STEP", "IGES", "BREP"};
  const std::string kind = names[static_cast<int>(format)];
  if (format == Format::Iges)
    if (std::string fault = IgesFormFault(path); !fault.empty() || !(fault = IgesLoopFault(path)).empty())
      return Fail(report, rt_FileFormatError, Quoted(path) + ": " + fault);
  if (format == Format::Step) {
    std::unordered_set<std::string> orientedEdges;
    std::string runOn;
    const StepReferences entities = ReadStepReferences(path, &orientedEdges, &runOn);
    if (!runOn.empty())
      return Fail(report, rt_FileFormatError, Quoted(path) + ": a string runs on into entity #" + runOn);
    if (const std::string cyclic = StepCycle(entities); !cyclic.empty())
      return Fail(report, rt_FileFormatError, Quoted(path) + ": entity #" + cyclic + " refers to itself through others");
    if (const std::string fault = StepEdgeFault(entities, orientedEdges); !fault.empty())
      return Fail(report, rt_FileFormatError, Quoted(path) + ": " + fault);
  }
  Loaded l = ReadApart(path, format, acceptPartial);
  if (!l.exception.empty())
    return Fail(report, rt_FileFormatError, Quoted(path) + ": the " + kind + " reader failed: " + l.exception);
  if (!l.read) return Fail(report, rt_FileFormatError, Quoted(path) + ": not a " + kind + " file");

  std::vector<PkSolid*> made;
  for (std::size_t i = 0; i < l.parts.size(); ++i) {
    PkSolid* s = PkTopoAccess::NewSolid(l.parts[i]);
    NameFaces(*s, static_cast<SimpleName>(i));
    made.push_back(s);
  }
  const std::size_t closed =
      static_cast<std::size_t>(std::count_if(made.begin(), made.end(), [](const PkSolid* s) { return s->IsClosed(); }));
  std::string damage;
  if (l.failed > 0) {
    damage = std::to_string(l.failed) + (l.failed == 1 ? " entity" : " entities") + " failed to load";
    if (l.firstId != 0) damage += ", the first #" + std::to_string(l.firstId);
    if (!l.firstText.empty()) damage += " (" + l.firstText + ")";
  }
  if (closed < l.described) {
    if (!damage.empty()) damage += "; ";
    damage += "it describes " + std::to_string(l.described) + " closed solid" + (l.described == 1 ? "" : "s") + ", " +
              std::to_string(closed) + " came out closed";
  }
  if (report) {
    report->FailedEntities = l.failed;
    report->FirstFailedEntity = l.firstId;
  }
  PkResultType rc = rt_Success;
  if (made.empty()) {
    rc = Fail(report, rt_FileFormatError,
              Quoted(path) + ": " + (damage.empty() ? "the " + kind + " file holds no usable shape" : damage));
  } else if (!damage.empty()) {
    rc = Fail(report, acceptPartial ? rt_PartialRead : rt_FileFormatError,
              Quoted(path) + ": " + damage + (acceptPartial ? "; read in part" : ""));
  }
  if (rc != rt_Success && rc != rt_PartialRead) {
    for (PkSolid* s : made) delete s;
    return rc;
  }
  for (PkSolid* s : made) bodies.Add(s);
  return rc;
}

std::string Extension(const char* path) {
  std::string ext = path ? std::filesystem::path(path).extension().string() : std::string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// Writes the shapes of the bodies with faces through `write` (true when the
// file was written).
PkResultType WriteShapesOf(const char* path, const RPArray<PkSolid>& bodies,
                           const std::function<bool(const std::vector<TopoDS_Shape>&)>& write);

PkResultType WriteShapes(const char* operationName, const char* path, const RPArray<PkSolid>& bodies,
                         const std::function<bool(const std::vector<TopoDS_Shape>&)>& write) {
  PkOperation operation(operationName);
  return operation.Done(WriteShapesOf(path, bodies, write));
}

PkResultType WriteShapesOf(const char* path, const RPArray<PkSolid>& bodies,
                           const std::function<bool(const std::vector<TopoDS_Shape>&)>& write) {
  if (!path || !*path) return rt_FileOpenError;
  std::vector<TopoDS_Shape> shapes;
  for (PkSolid* s : bodies)
    if (s && s->GetFacesCount() > 0) shapes.push_back(PkTopoAccess::Shape(*s));
  if (shapes.empty()) return rt_Empty;
  bool written = false;
  PkGuard([&] { written = write(shapes); });
  return written ? rt_Success : rt_FileOpenError;
}

}  // namespace

PkResultType PkReadStepFile(const char* path, RPArray<PkSolid>& bodies, PkReadReport* report, bool acceptPartial) {
  return ReadFile(path, Format::Step, bodies, report, acceptPartial);
}

PkResultType PkReadStepFile(const PkWideChar* path, RPArray<PkSolid>& bodies, PkReadReport* report,
                            bool acceptPartial) {
  return PkReadStepFile(PkPathBytes(path).c_str(), bodies, report, acceptPartial);
}

PkResultType PkReadIgesFile(const char* path, RPArray<PkSolid>& bodies, PkReadReport* report, bool acceptPartial) {
  return ReadFile(path, Format::Iges, bodies, report, acceptPartial);
}

PkResultType PkReadBrepFile(const char* path, RPArray<PkSolid>& bodies, PkReadReport* report, bool acceptPartial) {
  return ReadFile(path, Format::Brep, bodies, report, acceptPartial);
}

bool PkIsModelFile(const char* path) {
  const std::string ext = Extension(path);
  for (const char* e : {".step", ".stp", ".iges", ".igs", ".brep", ".brp"})
    if (ext == e) return true;
  return false;
}

PkResultType PkReadModelFile(const char* path, RPArray<PkSolid>& bodies, PkReadReport* report, bool acceptPartial) {
  const std::string ext = Extension(path);
  if (ext == ".step" || ext == ".stp") return PkReadStepFile(path, bodies, report, acceptPartial);
  if (ext == ".iges" || ext == ".igs") return PkReadIgesFile(path, bodies, report, acceptPartial);
  if (ext == ".brep" || ext == ".brp") return PkReadBrepFile(path, bodies, report, acceptPartial);
  if (report) *report = PkReadReport();
  return Fail(report, rt_NotSupported, Quoted(path ? path : "") + ": not a STEP, IGES or BREP file name");
}

PkResultType PkWriteStepFile(const char* path, const RPArray<PkSolid>& bodies) {
  return WriteShapes("PkWriteStepFile", path, bodies, [path](const std::vector<TopoDS_Shape>& shapes) {
    std::lock_guard<std::mutex> lock(ExchangeMutex());
    STEPControl_Writer writer;
    Interface_Static::SetCVal("write.step.unit", "MM");
    for (const TopoDS_Shape& s : shapes)
      if (writer.Transfer(s, STEPControl_AsIs) != IFSelect_RetDone) return false;
    return writer.Write(path) == IFSelect_RetDone;
  });
}

PkResultType PkWriteStepFile(const PkWideChar* path, const RPArray<PkSolid>& bodies) {
  return PkWriteStepFile(PkPathBytes(path).c_str(), bodies);
}

PkResultType PkWriteIgesFile(const char* path, const RPArray<PkSolid>& bodies) {
  return WriteShapes("PkWriteIgesFile", path, bodies, [path](const std::vector<TopoDS_Shape>& shapes) {
    std::lock_guard<std::mutex> lock(ExchangeMutex());
    IGESControl_Writer writer("MM", 1);  // 1: solids as B-rep solids, not loose faces
    for (const TopoDS_Shape& s : shapes)
      if (!writer.AddShape(s)) return false;
    writer.ComputeModel();
    return static_cast<bool>(writer.Write(path));
  });
}

PkResultType PkWriteBrepFile(const char* path, const RPArray<PkSolid>& bodies) {
  return WriteShapes("PkWriteBrepFile", path, bodies, [path](const std::vector<TopoDS_Shape>& shapes) {
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    for (const TopoDS_Shape& s : shapes) b.Add(c, s);
    return static_cast<bool>(BRepTools::Write(c, path));
  });
}

// ---- Assemblies ---------------------------------------------------------------------

#include "platform/p7k/PkStepAssembly.h"

#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TCollection_ExtendedString.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopLoc_Location.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

namespace {

TCollection_ExtendedString ExtendedOf(const std::string& utf8) {
  return TCollection_ExtendedString(utf8.c_str(), Standard_True);
}

std::string Utf8Of(const TCollection_ExtendedString& text) {
  std::string out(static_cast<std::size_t>(text.LengthOfCString()) + 1, '\0');
  Standard_PCharacter p = out.data();
  const Standard_Integer n = text.ToUTF8CString(p);
  out.resize(static_cast<std::size_t>(std::max(0, n)));
  return out;
}

void SetName(const TDF_Label& label, const std::string& name) { TDataStd_Name::Set(label, ExtendedOf(name)); }

std::string NameOf(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  return label.FindAttribute(TDataStd_Name::GetID(), name) ? Utf8Of(name->Get()) : std::string();
}

// A fresh document of the exchange framework; closed by the caller. The
// framework's application and the settings of its STEP translator are made
// once and kept for the process (their tables hidden from the leak checker
// of the sanitizer builds).
Handle(TDocStd_Document) NewDocument() {
  static const Handle(XCAFApp_Application) application = [] {
#ifdef ZV_LEAK_CHECKED
    __lsan::ScopedDisabler setUpOnly;
#endif
    STEPCAFControl_Controller::Init();
    return XCAFApp_Application::GetApplication();
  }();
  Handle(TDocStd_Document) doc;
  application->NewDocument("BinXCAF", doc);
  return doc;
}

void CloseDocument(Handle(TDocStd_Document)& doc) {
  if (!doc.IsNull() && doc->CanClose() == CDM_CCS_OK) doc->Close();
  doc.Nullify();
}

// A fresh document of the exchange framework, closed when it goes.
struct TOpenDocument {
  Handle(TDocStd_Document) Doc = NewDocument();
  TOpenDocument() = default;
  TOpenDocument(const TOpenDocument&) = delete;
  TOpenDocument& operator=(const TOpenDocument&) = delete;
  ~TOpenDocument() { CloseDocument(Doc); }
};

// The product names of `label` and, for an assembly, of its components in
// order (a component by the product it refers to).
void CollectNames(const TDF_Label& label, std::vector<std::string>& names) {
  TDF_Label product = label;
  if (XCAFDoc_ShapeTool::IsReference(label)) XCAFDoc_ShapeTool::GetReferredShape(label, product);
  names.push_back(NameOf(product));
  if (!XCAFDoc_ShapeTool::IsAssembly(product)) return;
  TDF_LabelSequence components;
  XCAFDoc_ShapeTool::GetComponents(product, components, Standard_False);
  for (Standard_Integer i = 1; i <= components.Length(); ++i) CollectNames(components.Value(i), names);
}

}  // namespace

PkResultType PkWriteStepAssembly(const char* path, const std::string& rootName, const std::vector<PkAssemblyItem>& items,
                                 std::string* error) {
  PkOperation operation("PkWriteStepAssembly");
  auto fail = [&](PkResultType rc, const std::string& why) {
    if (error) *error = why;
    return operation.Done(rc);
  };
  if (!path || !*path) return fail(rt_FileOpenError, "no file name");
  std::vector<std::pair<TopoDS_Shape, gp_Trsf>> shapes;
  std::vector<std::string> names;
  for (const PkAssemblyItem& item : items) {
    if (!item.Body || item.Body->GetFacesCount() == 0) continue;
    gp_Trsf trsf;
    if (!ToGpTrsf(item.Placement, trsf)) return fail(rt_ParameterError, "the placement of \"" + item.Name + "\" is not a rigid motion");
    // A product holds its body in a compound: the writer keeps the names of
    // products of sheet bodies only so.
    TopoDS_Compound holder;
    BRep_Builder builder;
    builder.MakeCompound(holder);
    builder.Add(holder, PkTopoAccess::Shape(*item.Body));
    shapes.emplace_back(holder, trsf);
    names.push_back(item.Name);
  }
  if (shapes.empty()) return fail(rt_Empty, "no body to write");
  std::lock_guard<std::mutex> lock(ExchangeMutex());
  bool written = false;
  std::string why = "the STEP writer failed";
  PkGuard([&] {
    TOpenDocument opened;
    Handle(TDocStd_Document)& doc = opened.Doc;
    Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    const TDF_Label root = tool->NewShape();
    SetName(root, rootName);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const TDF_Label part = tool->AddShape(shapes[i].first, Standard_False, Standard_False);
      SetName(part, names[i]);
      const TDF_Label component = tool->AddComponent(root, part, TopLoc_Location(shapes[i].second));
      if (!component.IsNull()) SetName(component, names[i]);
    }
    tool->UpdateAssemblies();
    Interface_Static::SetCVal("write.step.unit", "MM");
    STEPCAFControl_Writer writer;
    writer.SetNameMode(Standard_True);
    writer.SetColorMode(Standard_False);
    writer.SetLayerMode(Standard_False);
    if (!writer.Transfer(doc, STEPControl_AsIs)) {
      why = "the assembly could not be transferred to STEP";
      return;
    }
    written = writer.Write(path) == IFSelect_RetDone;
    if (!written) why = "cannot write \"" + std::string(path) + "\"";
  });
  return written ? operation.Done(rt_Success) : fail(rt_FileOpenError, why);
}

PkResultType PkReadStepProductNames(const char* path, std::vector<std::string>& names, std::string* error) {
  PkOperation operation("PkReadStepProductNames");
  names.clear();
  auto fail = [&](PkResultType rc, const std::string& why) {
    if (error) *error = why;
    return operation.Done(rc);
  };
  std::error_code ec;
  if (!path || !*path || !std::filesystem::is_regular_file(path, ec))
    return fail(rt_FileOpenError, Quoted(path ? path : "") + ": no such file");
  std::lock_guard<std::mutex> lock(ExchangeMutex());
  bool read = false;
  PkGuard([&] {
    TOpenDocument opened;
    Handle(TDocStd_Document)& doc = opened.Doc;
    STEPCAFControl_Reader reader;
    reader.SetNameMode(Standard_True);
    reader.SetColorMode(Standard_False);
    reader.SetLayerMode(Standard_False);
    if (reader.ReadFile(path) != IFSelect_RetDone || !reader.Transfer(doc)) return;
    Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    TDF_LabelSequence tops;
    tool->GetFreeShapes(tops);
    for (Standard_Integer i = 1; i <= tops.Length(); ++i) CollectNames(tops.Value(i), names);
    read = true;
  });
  return read ? operation.Done(rt_Success) : fail(rt_FileFormatError, Quoted(path) + ": not a readable STEP file");
}
