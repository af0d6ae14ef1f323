// A host session with a part document open and the host-API modeler bound,
// and a command that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Events/BaseManager.h"
#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"

inline Str U(const char* utf8)
{
  Str s;
  s.SetUtf8(utf8);
  return s;
}

/// One triangle of the plane z = 0 with its normals, as a command draws it.
inline TMeshApi TriangleMesh()
{
  TMeshData m;
  const double p[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const double n[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  const int t[] = {0, 1, 2};
  m.Init(p, n, 3, t, 3);
  TMeshApi api;
  api = m;
  return api;
}

/// A command whose hooks record their calls. OK suspends the process
/// (Stop (-1)); OnExitRun answers false ExitRunFalse times, taking the
/// command back up each time.
class TRecordingCommand : public TBaseManager3D
{
public:
  explicit TRecordingCommand(eToolBar Stb = zrapi::pnEnterEscHelp, const TIAOf<TButtonData>* pAB = nullptr)
    : TBaseManager3D(U("Пробная"), U("Укажите грань"), Stb, 77, U("Параметры"), pAB)
  {
  }

  Boolean ButtonClick(std::int32_t Id) override
  {
    Clicks.push_back(Id);
    if (Id == zrapi::pbEnter)
      Stop(-1);
    return false;
  }
  Boolean OnExitRun() override
  {
    if (ExitRunFalse == 0)
      return true;
    --ExitRunFalse;
    Active = true;
    ExitCode = 0;
    return false;
  }
  void ProcessActivate() override { ++Activations; }
  Boolean ChangeControlValue(zrapi::IPropertyControlPtr) override { return ControlAnswer; }
  void RedrawPhantom() override
  {
    ++Redraws;
    TBaseManager3D::RedrawPhantom();
  }
  Boolean MouseMove(const Keys& K, std::int32_t x, std::int32_t y) override
  {
    Log.push_back("command move");
    TBaseManager3D::MouseMove(K, x, y);
    return MouseAnswer;
  }
  Boolean MouseUp(const Keys& K, std::int32_t x, std::int32_t y) override
  {
    Log.push_back("command up");
    TBaseManager3D::MouseUp(K, x, y);
    return MouseAnswer;
  }
  Boolean MouseDblClick(const Keys& K, std::int32_t x, std::int32_t y) override
  {
    Log.push_back("command dblclick " + std::to_string(x) + " " + std::to_string(y));
    return true;
  }
  Boolean CanSelect(const zrapi::IZelmarAPIObjectPtr& O) override { return Selectable; }

  std::vector<int> Clicks;
  std::vector<std::string> Log;
  int ExitRunFalse = 0;
  int Activations = 0;
  int Redraws = 0;
  bool ControlAnswer = false;
  bool MouseAnswer = false;
  bool Selectable = true;
};

/// A window that records the mouse it sees into a shared log.
class TRecordingWindow : public TWindowOGL
{
public:
  TRecordingWindow(TBaseManager* Editor, TWindowOGL* Owner, std::vector<std::string>* iLog = nullptr)
    : TWindowOGL(Editor, Owner), Log(iLog)
  {
  }
  bool MouseMove(const zrapi::IPressedKeysPtr&, int x, int y) override { return Note("window move", x, y); }
  bool MouseDown(const zrapi::IPressedKeysPtr&, int x, int y) override { return Note("window down", x, y); }
  void OnTimer(int TimerId) override
  {
    Timers.push_back(TimerId);
    TWindowOGL::OnTimer(TimerId);
  }
  void OnChar(std::int32_t Char, int, std::int32_t) override { Chars.push_back(Char); }
  void Sygnal(TWindowOGL* Sender, int Code, void*) override { Signals.push_back({Sender, Code}); }

  bool Note(const char* what, int x, int y)
  {
    if (Log)
      Log->push_back(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y));
    return Answer;
  }

  std::vector<std::string>* Log;
  bool Answer = false;
  std::vector<int> Timers;
  std::vector<int> Chars;
  std::vector<std::pair<TWindowOGL*, int>> Signals;
};

/// The host with an active part document; the modeler's progress bar is
/// the application's.
class CommandTest : public ModelerApiTest
{
protected:
  void SetUp() override
  {
    ModelerApiTest::SetUp();
    doc = NewPart();
    R().ProgressBar = app.GetProgressBar();
  }
  void TearDown() override
  {
    doc = nullptr;
    ModelerApiTest::TearDown();
  }

  zrapi::IDocumentFramePtr Frame() const { return doc->GetDocumentFrame(); }
  std::size_t Calls(const char* iface, const char* member) { return J().Count(iface, member); }
  static std::vector<std::string> Events(zrapi::IZrUnknown* source)
  {
    std::vector<std::string> r;
    for (const zrapi::Subscription& s : zrapi::ListSubscriptions(source))
      r.push_back(s.Event);
    return r;
  }

  zrapi::IZelmarDocumentPtr doc;
  zrapi::ScriptedUser& user = host.User();
};
