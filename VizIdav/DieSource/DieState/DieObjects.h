// The die's process-wide objects: one object per die part, the die
// configuration and the die's own registry, with the sheet-material and press
// tables (DieModel/) and the one reset of the whole die model.
#pragma once

#include "BaseDet/StdParts1/Pin.h"
#include "BaseDet/StdParts1/Screw.h"
#include "BaseDet/StdParts1/StampDirectPin.h"
#include "Service/Core/TRegistrator.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieCfg.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieModel/DieStdParts.h"
#include "VizIdav/DieSource/DieModel/PressMachins.h"
#include "VizIdav/DieSource/DieModel/SheetMaterials.h"

class TPkSheetDetailAnalyzer;
// The part objects the die's builders define (StripParts/, DieSet/): the
// model holds them; a file that reads or changes one includes its builder.
class TStampLeaderPinBushing;
class TLimitFirstStepCut;
class TLimitFirstStepSpring;
class TLotok;
class TChuteScrew;
class TDieTail;
class TDiePlaneDirect;
class TDieStepKnife;
class TDieStepFixStrip;
class TSlabPress;
class TSlab;
class TBufer;
class TDieBase;
class TDieStamp;

// The part objects, in their construction order.
extern TDistanceScrew UpDistBolt;             ///< upper distance screws (30)
extern TDistanceScrew DnDistBolt;             ///< lower distance screws (31)
extern TWiredSpring UpSpring;                 ///< upper springs (58)
extern TWiredSpring DnSpring;                 ///< lower springs (57)
extern TPin SocketPinUp;                      ///< upper die-set pins (51)
extern TPin SocketPinDn;                      ///< lower die-set pins (52)
extern TScrew SocketScrewUp;                  ///< upper die-set screws (49)
extern TScrew SocketScrewDn;                  ///< lower die-set screws (50)
extern TSocketLeaderPin ColumnDirect;         ///< guide pillar (17)
extern TStampLeaderPinBushing ColumnPlug;     ///< pillar bush (19)
extern TStampLeaderPinBushing PlugSlabUp;     ///< upper plate bush (21)
extern TStampLeaderPinBushing PlugSlabDn;     ///< lower plate bush (22)
extern TClamper ClampColumn;                  ///< pillar clamps (34)
extern TStampDirectPin DirectPin;             ///< strip guide pins (14)
extern TLimitFirstStepCut LimitFirstStepCut;  ///< first-step stop (26)
extern TLimitFirstStepSpring LimitFirstStepSpring;  ///< its spring (29)
extern TLotok Lotok;                          ///< chute (24)
extern TChuteScrew ChuteScrew;                ///< the chute's screws (48)
extern TDieTail Tail;                         ///< shank (23)
extern TDiePlaneDirect PlaneDirect;           ///< guide rails, left (12) and right (13)
extern TDieStepKnife StepKnife;               ///< step knives, right (15) and left (16)
extern TDieStepFixStrip StepFix;              ///< step fixing (group)
extern TSlabPress SlabPress;                  ///< rigid stripper (6)
extern TSlab Slab;                            ///< die plates, upper (7) and lower (5)
extern TBufer Bufer;                          ///< buffer plates (8)
extern TDieBase Base;                         ///< upper and lower bases (group)
extern TDieStamp DieStamp;                    ///< the assembly (0)

extern TDieCfg DieCfg;
/// A registry of the die that is only built and destroyed; the die's
/// parameters live in the shared Registrator.
extern TRegistrator Register;

/// Gives the die model every value start-up gives it: the choice lists, the
/// scalars and flags, the part zone, the numbered sizes, every part object,
/// the configuration's own fields (not its strip layout and punch set) and
/// the current material and press. The control model and the registries
/// keep their state. Host thread only; no build may run meanwhile.
void ResetDieModel();

/// Takes the sheet's thickness and material from the analysis of the part:
/// the analyser as its last measurement or the analysis feature it loaded
/// left it.
void TakeAnalysis(const TPkSheetDetailAnalyzer& Analysis);

/// The clearance on one side between a punch and its die: half the
/// double-sided one the current material gives at the sheet's thickness.
Real PunchClearance();

/// Binds the die's globals as the model the punches read and the die's punch
/// set as the reader of the control model's punch traits. The library's
/// entry calls it at start-up; calling it again changes nothing.
void BindDieToPunches();
