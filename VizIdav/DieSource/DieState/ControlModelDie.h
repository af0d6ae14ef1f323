// The die's control model: the product list of the one die the library works
// on. Its table of 63 details says for each detail its name, material,
// drawing values and the part object that builds it, and, after every design,
// which details are present and at which position of the specification they
// stand. It keeps the project's naming (directory, marking, file-name
// prefix), answers names, markings and specification sections for the
// modelers, sets the working defaults before a die is designed, recomputes
// the project flags and the specification, announces the die's editable sizes
// and writes its part of the die document.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Service/Modeler/drControlModel.h"
#include "VizIdav/DieSource/DieState/ControlModelDieBuild.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"

/// The die's control model.
class TControlModelDie : public TControlModel
{
public:
  /// State file "QuvoDie.dss", help file "ZuzuvarEzad.ido"; attaches the
  /// details table (built on the first construction, kept for the process).
  TControlModelDie();
  /// Releases the private modelers of the last build (the parts, made after
  /// the control model, are gone by then and are not looked at).
  ~TControlModelDie() override;

  /// The entry's name (translated): for the upper die plate (7) "Прижим
  /// верхний" while the upper buffer plate (8) is present, for the lower die
  /// plate (5) "Прижим нижний" while the lower one (4) is; then " " and the
  /// suffix when it is not 0. Outside 0 to 62 the name is empty.
  /// A punch with a row of its own has the name its body carries.
  Str NameDet(Integer Detail, Integer Suffics) const override;
  /// The translated marking, "-" and the detail's number in two digits, then
  /// "-" and the suffix when it is not 0, then " ( " catalogue name " ) " for a
  /// standard part while the catalogue is read. Outside the table: the
  /// marking alone.
  Str MarkingDet(Integer Detail, Integer Suffics) const override;
  /// The specification section (a P7K::TSectionSpc value): standard items
  /// for 48 to 60, details for 0 to 47, none outside 0 to 60 and for a knife
  /// numbered 200.
  Integer TypeDet(Integer Detail, Integer Suffics) const override;

  /// Sets the project: the directory (empty: the directory of the current
  /// document's file, or without a saved current document the project's
  /// directory as it stands), the marking and the file-name prefix
  /// "directory marking-"; recomputes the flags and the specification; D99
  /// becomes the technological detail's file. A marking with "/", "\" or
  /// "..", is refused with a message and changes nothing.
  void SetProjectsName(const Str& iDetail, const Str& iPath);
  /// Takes the prefix from the current document's file name: everything up
  /// to and including the first character of Ext where Ext occurs in it.
  /// Without a document nothing happens; a name that is empty, starts with
  /// Ext or lacks it keeps the prefix and shows "Документ (деталь) не имеет
  /// имени".
  void GetProjectsName(const Str& Ext);
  /// Recomputes the nine project flags from the punch set, the strip
  /// layout's gap bits and the kind of pressure part, then the specification.
  void SetProjectsVariable();
  /// Presence, designations of the standard screws and pins, and positions.
  /// The punch entry (32) takes one position for each row of punches (see
  /// SetPunchRows), in the set's order, and the details after it move on
  /// by as many.
  void SpecificationModel2();
  /// At most this many punches get a row: the assembly holds no more.
  static constexpr Integer MaxPunchRows = 256;
  /// The position of a detail's row in the specification: a punch's own
  /// position, the detail's number for every other detail (and for a punch
  /// without a row).
  Integer PositionDet(Integer Detail, Integer Suffics) const override;
  /// Whether punch Suffics has a row in the specification.
  Boolean PunchHasRow(Integer Suffics) const;
  /// Whether punch Suffics is the one its row is called out at: the first
  /// punch of its row.
  Boolean PunchCalledOut(Integer Suffics) const;
  /// How many punches punch Suffics's row holds; 0 for a punch without a row.
  Integer PunchQuantity(Integer Suffics) const;
  /// Gives the punches of the types listed (TDiePunchInfo::TType, in the
  /// set's order) their rows, the names given (translated; where none is
  /// given, "Ловитель" for a pilot and the punch entry's name for the
  /// others), as the specification does; answers how many rows they take.
  /// Every punch with a body of its own (all but geometry inserts) is in a
  /// row; punches of one type and one name whose outlines (Shapes) are
  /// equal and not empty are the same part and share the row of the first
  /// of them, at most MaxPunchRows rows.
  Integer SetPunchRows(const std::vector<Integer>& Types, const std::vector<Str>& Names = {},
                       const std::vector<std::string>& Shapes = {});
  /// The working thicknesses before a die is designed: backing plates 5,
  /// punch holders 10, gap layer 5, stroke 10, die plates 40, buffer plates
  /// 20, bases 20. Nothing else.
  void PreEvaluate();

  /// The die's block: the six title-block texts, then the marking.
  void Write(TKmfData& stream) const;
  /// Reads the block; the marking only from stream version 33 on. A damaged
  /// block changes nothing and shows the stream reading message.
  void Read(TKmfData& stream);

  /// Announces the 64 editable sizes of the die under their fixed ids. A
  /// size already announced under its id at the same address is skipped.
  void Announcement(TRegistrator& R) override;
  /// What the die is designed for, in its assembly's title block: the
  /// strip's material and thickness and the press ("Полоса ст5 s2;
  /// пресс К2322").
  Str ProductMaterial() const override;

  /// Whether the build and drawing passes visit entry Detail: it has a part
  /// object and is present; the step fixing's entry (25) also while its
  /// spring-loaded details (27, 28) are, since its part object builds them;
  /// the lower buffer plate's entry (4) also while the upper plate (8) is.
  Boolean VisitsEntry(Integer Detail) const;
  /// Draws the visited entries from 62 down to 1, after clearing the
  /// modeler's sizes-only flag; a part that throws is skipped.
  void Make2D(TModeler3D& M) override;
  /// Builds the visited entries from min(fromDetail, 62) down to 1 in
  /// parallel: every visited part with at least one sub-job gets a private
  /// kernel modeler that continues from M's registry (set as the part's
  /// modeler here, on the calling thread) and the phantom flag; its jobs are
  /// dealt to as many worker slots as the machine has hardware threads by
  /// the processor time each took when last built (DealJobs: the longest
  /// first to the slot with the least work; round-robin while none was
  /// built, the slot index running on across parts), and one worker thread
  /// per slot runs them. Each job's bodies, dimension records, size points,
  /// outlines, expressions and messages are its own result, which this
  /// thread applies in the build's order once every worker has ended, so
  /// the shared lists stand as after a build on one worker; then the side
  /// tasks run on worker threads. The kernel's multithreaded mode is held
  /// meanwhile. Then the previous build's modelers are released (a part
  /// still referring to one is left without a modeler), the bodies this
  /// build added to the body list are put in the order of their codes, the
  /// jobs that threw are in BuildFailures, and the processor time each job
  /// took is in JobCosts.
  void Make3D(TModeler3D& M, Integer fromDetail, Boolean NeedPhantom) override;

  /// Work for the next Make3D besides its jobs (ControlModelDie::TSideTask),
  /// run on its worker threads once the jobs are done. Serves the next
  /// Make3D only.
  void SetSideTasks(std::vector<ControlModelDie::TSideTask> Tasks) { NextSide = std::move(Tasks); }
  /// What the next Make3D's details are built from (the configuration, the
  /// punches, the layout, the project's names), as one text; serves the next
  /// Make3D only. A phantom's build (NeedPhantom) given its inputs is kept:
  /// a later build whose inputs, jobs and starting face naming equal the
  /// kept one's takes copies of its jobs' results (bodies, dimension
  /// records, size points, outlines, expressions, messages) and its
  /// failures instead of running its jobs, and its parts keep the modelers
  /// that build gave them. A build that is not a phantom's uses the kept
  /// build up; any other build given inputs replaces it, and one given none
  /// drops it.
  void SetBuildInputs(std::string Inputs) { NextInputs = std::move(Inputs); }
  /// Lets go of the kept phantom's build (the page that made it closed).
  void DropKeptBuild();
  /// How many times Make3D ran its jobs since the process started.
  Integer BuildsMade() const { return Built; }
  /// How many times Make3D took a kept build instead.
  Integer BuildsReused() const { return Reused; }

  /// The jobs of the last build that threw, in the order they were dealt.
  const std::vector<ControlModelDie::TBuildFailure>& BuildFailures() const { return Failures; }
  /// The processor seconds each job took when it last ran, by detail
  /// number and sub-job: the next build deals the jobs by them.
  const ControlModelDie::TJobCosts& JobCosts() const { return Costs; }
  /// Replaces those times (empty: the next build deals round-robin again).
  void SetJobCosts(ControlModelDie::TJobCosts C) { Costs = std::move(C); }
  /// The private modelers the last build made (owned by the control model).
  Integer BuildModelerCount() const { return static_cast<Integer>(BuildModelers.size()); }
  /// Leaves every part of the table that refers to a private modeler of the
  /// last build without a modeler, then releases those modelers (at unload).
  void ReleaseBuildModelers();

private:
  /// Clears the table's part references to the modelers in Old and releases them.
  void ReleaseModelers(std::vector<std::unique_ptr<ControlModelDie::TPrivateModeler>>& Old);

  std::vector<std::unique_ptr<ControlModelDie::TPrivateModeler>> BuildModelers;
  std::vector<ControlModelDie::TBuildFailure> Failures;
  ControlModelDie::TJobCosts Costs;
  std::vector<ControlModelDie::TSideTask> NextSide;
  std::string NextInputs;
  /// The phantom's build kept for the rebuild after OK (none kept: null).
  std::shared_ptr<ControlModelDie::TKeptBuild> Kept;
  Integer Built = 0, Reused = 0;
  /// Per punch of the last specification: its row among the punches' rows
  /// (-1 none), and its name, translated; per row, how many punches it holds
  /// and the first of them.
  std::vector<Integer> PunchRow;
  std::vector<Str> PunchName;
  std::vector<Integer> RowQuantity, RowFirst;
};

/// The process's die control model (made at load, before the die model).
extern TControlModelDie DieControlModel;

/// Makes the die's control model the one the modeler layer answers as
/// ControlModel (SetControlModel); calling it again changes nothing.
void InstallDieControlModel();
