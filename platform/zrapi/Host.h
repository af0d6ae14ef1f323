// The headless host: the stand-in for the host application that tests and
// the command-line host program run libraries in. It makes the application
// object and keeps what a test inspects or steers: the call journal, failure
// injection, the scripted user, the loaded libraries and their actions.
#pragma once

#include <array>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/zrapi/Application.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/Failures.h"
#include "platform/zrapi/Journal.h"
#include "platform/zrapi/Operations.h"
#include "platform/zrapi/ScriptedUser.h"

class PkSolid;

namespace zrapi {

namespace detail {
struct HostState;
}

/// Runs a host command by its id; true when the host has that command.
using CommandHandlerFn = std::function<bool(int)>;

/// Settings of a host session.
struct HostOptions {
  int Major = 25, Minor = 0, Release = 0, Build = 0;  ///< the version reported
  /// Directories handed out by the system settings. An empty one becomes a
  /// folder of a fresh temporary directory made for the session and removed
  /// with it.
  std::filesystem::path ProgramDir, TemporaryDir, ProjectsDir, UserStateDir;
  int InterfaceLock = 0;  ///< the application's interface lock at start
};

/// An update of an associative view that left the view without new curves
/// (its old ones stay).
struct ViewUpdateFailure {
  std::filesystem::path Drawing;  ///< the drawing's file; empty for one never saved
  int View = 0;                   ///< the view's number
  std::wstring Name;              ///< the view's name
  /// Why, as the journal gives it: "the projection failed: ...", "the model
  /// cannot be read: ...", or what the view as set up lacks.
  std::string Reason;
  /// True when the view as set up cannot be drawn (no orientation, a cut line
  /// the host cannot cut along); false when its model could not be read or
  /// projected.
  bool Refused = false;
  std::int64_t Reference = 0;  ///< the view's reference (`IZelmarAPIObject`)
  bool Mended = false;         ///< a later update of the view projected it
};

/// One host session. The most recently made session that is still alive is
/// the current one (`Current`), reached by host functions without
/// arguments such as `GetTransferService`.
class Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host* Current();

  IApplicationPtr Application() const;
  IApplication& App() const { return *Application().Get(); }
  Journal& GetJournal();
  Failures& GetFailures();
  ScriptedUser& User();
  const HostOptions& Options() const;
  /// The updates of associative views that failed in this session, in the
  /// order they failed; a view projected by a later update has its earlier
  /// failures marked mended. A test fails a view's projection with the failure
  /// rule ("IView", "Project").
  std::vector<ViewUpdateFailure> ViewUpdateFailures() const;

  /// Registers a loaded library with the library manager, as the host does
  /// before it calls the library's entry. `path` is the library file's full
  /// path. Answers the host's object for it.
  IProceduresLibraryPtr AddLibrary(const std::wstring& path, const std::wstring& fontName = {},
                                   const std::wstring& title = {});
  /// Sets the resource text `id` of the library registered under `path`.
  void SetResourceString(const std::wstring& path, unsigned id, const std::wstring& text);
  /// Makes the dictionary translate `text` into `translation`.
  void SetTranslation(const std::wstring& text, const std::wstring& translation);

  /// The library actions interface handed to a library's entry.
  IZelmarLibraryActionsPtr LibraryActions() const;
  /// True when a library has handed over its command runner.
  bool HasCommandRunner() const;
  /// Runs the library command `id` through the runner the library handed
  /// over; false when there is none. Exceptions of the library pass through.
  bool RunCommand(unsigned id, zrRunCommandModeEnum mode = zrRunCommandNormal);
  /// Asks the library's command-state query about `id`; the host's defaults
  /// are enabled false, checked 0 and an empty reason. False when the
  /// library handed no query over.
  bool CommandState(int id, bool& enabled, int& checked, std::wstring& reason);
  /// The library identifier the library handed over; 0 when there is none.
  int LibraryId() const;
  /// Forgets the library's actions and operation types (when the library
  /// is unloaded).
  void ForgetLibraryActions();

  /// Closes every open document without saving.
  void CloseAllDocuments();
  /// Adds a body on the kernel solid `solid` to `part` (a part of an open
  /// document), as a model-tree operation's result does; the body takes one
  /// reference to the solid. None when `part` is no such part.
  IBodyPtr AddBody(IZrUnknown* part, PkSolid* solid, const std::wstring& name = {});
  /// Makes a construction plane of `part` (a part of an open document): the
  /// XY plane of the placement with the origin and the X and Y directions
  /// given (Y is made square to X). The plane lives as long as it is held;
  /// it is not saved with the document. None for no such part or zero
  /// directions.
  IModelObjectPtr AddPlane(IZrUnknown* part, const std::array<double, 3>& origin, const std::array<double, 3>& x,
                           const std::array<double, 3>& y);
  /// Makes a sketch of `part` lying on `on` (a construction plane or a
  /// face); held and not saved like a plane. None for no such part.
  IModelObjectPtr AddSketch(IZrUnknown* part, IZrUnknown* on);
  /// Makes `object` (an object of the 3D document `document` that answers
  /// `IFeature`; none to end it) the object edited in place in that
  /// document. False when it is not such an object.
  bool SetEditInPlace(IZrUnknown* document, IZrUnknown* object);

  /// Switches the selection service off (and on again): while it is off the
  /// documents answer no selection and no choose manager.
  void SetSelectionAvailable(bool available);

  std::shared_ptr<detail::HostState> State() const { return state_; }

  /// Makes `handler` run the host's own commands that
  /// `IApplication::ExecuteCommand` is asked for; it answers whether it knew
  /// the command. Without a handler the host knows no command.
  void SetCommandHandler(CommandHandlerFn handler);
  // Model-tree operations.
  /// The host's operation registry; a library's registrator fills it.
  IRegistry* OperationRegistry();
  /// Rebuilds the features of every part of `document`, as
  /// `IZelmarDocument3D::RebuildDocument` does, without journalling a call
  /// of the document. False for no open 3D document.
  bool RebuildDocument(IZrUnknown* document);
  /// Makes `featureCount` features of `part` lie before its rollback point
  /// (-1: no rollback point) and rebuilds the part.
  bool SetRollbackPoint(IZrUnknown* part, int featureCount);
  // Test aids.
  /// Sets the variable `varId` of `feature` as a user dragging its
  /// dimension does, then rebuilds the feature's part.
  bool SetFeatureVariable(IZrUnknown* feature, int varId, double value);
  /// Takes the thread `threadId` of `part` out of the model as taken by
  /// `takeId`.
  bool MarkThreadTaken(IZrUnknown* part, unsigned threadId, unsigned takeId);
  /// Makes `feature` answer no library object and/or no user object.
  bool SetFeatureLacks(IZrUnknown* feature, bool libraryObject, bool userObject);
  /// Makes the plug-in call `member` ("RebuildOperation",
  /// "PostRebuildOperation" ...) throw for `feature`; empty stops it.
  bool SetRebuildThrows(IZrUnknown* feature, const std::string& member);
  /// The boolean result option the operation of `feature` set through
  /// `IfUserObjectOperation3D` in its last rebuild: 1 true, 0 false, -1
  /// not set (or no such feature).
  int ResultOption(IZrUnknown* feature);
  /// Puts a leading placeholder entry (no solid, id 0) into the result list
  /// of `feature`.
  bool AddPlaceholderResult(IZrUnknown* feature);
  /// Makes plug-in objects report their type GUID without braces.
  void SetGuidWithoutBraces(bool on);
  /// Makes `part` (a component) count as a standard part.
  bool SetStandardPart(IZrUnknown* part, bool standard);
  /// The generative dimensions of `feature`, sorted by variable id.
  std::vector<GnrDimensionRecord> GnrDimensions(IZrUnknown* feature);
  /// The specification record of `body`.
  SpecificationRecord Specification(IZrUnknown* body);
  /// Makes `feature` count as rolled back (or not) whatever the rollback
  /// point.
  bool SetFeatureRolledBack(IZrUnknown* feature, bool rolledBack);
  /// The 2D document of the sketch open in the sketch editor (host command
  /// 10707); none when the editor is closed.
  IZelmarDocument2DPtr SketchEditorDocument();
  /// Closes the sketch editor as the user does: the document that was
  /// active before becomes active again and the sketch's document raises
  /// its close events. False when the editor is closed.
  bool CloseSketchEditor();

 private:
  std::shared_ptr<IRegistry> registry_;
  std::shared_ptr<detail::HostState> state_;
  IApplicationPtr app_;
  Host* previous_;
};

/// The number of references held to the object `o` (for tests).
unsigned long UseCount(IZrUnknown* o);

}  // namespace zrapi
