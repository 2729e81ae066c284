// The two halves of the control-file reader, the checks made after it, and
// the branch lookup the option switches share with it.
#pragma once

#include <string_view>

#include "input/control_cards.h"
#include "model/array.h"

namespace rv {

struct Model;

// Cards 1 to 64: run period, time steps, waterbodies, branches, outlet
// structures, devices, barriers, withdrawals, blending, avoidance rules and
// tributaries.
void ReadRunAndNetworkCards(Model& m, ControlCards& cards);
// Cards 65 to 220: distributed tributaries, pump-back, outputs, restart,
// constituents, kinetics and file names.
void ReadOutputAndConstituentCards(Model& m, ControlCards& cards);

// Checks of values that would later divide by zero, give NaN or never end,
// made once the whole control file has been read.  The input checks of other
// units that need only the values read are called from here too.
void CheckControlValues(Model& m, const ControlSources& sources);

// The keyword that turns an option on; keywords match only as whole
// 8-character values.
inline const Text<8> kOn("      ON");

// The words of the keyword fields that are not on/off switches, as the
// deck format lists them; every other word selects the default.
inline constexpr const char* kPlacementWords[] = {" DENSITY", " SPECIFY"};
inline constexpr const char* kPositionWords[] = {"    DOWN"};
inline constexpr const char* kGateInputWords[] = {"     ZGT"};
inline constexpr const char* kRuleLimitWords[] = {"     MIN", "     MAX"};
inline constexpr const char* kWaterTypeWords[] = {"   FRESH", "    SALT"};
inline constexpr const char* kHeatMethodWords[] = {"    TERM"};
inline constexpr const char* kIceMethodWords[] = {"  DETAIL"};
inline constexpr const char* kAdvectionWords[] = {"  UPWIND", "ULTIMATE"};
inline constexpr const char* kFrictionWords[] = {"    MANN"};
inline constexpr const char* kEddyFormulaWords[] = {"     RVN", "    NICK", "   PARAB", "     RNG"};
inline constexpr const char* kViscositySchemeWords[] = {"     IMP"};
inline constexpr const char* kSinkWords[] = {"   POINT"};
inline constexpr const char* kWithdrawalTypeWords[] = {"   FIXED", "   FLOAT", "   SLIDE"};
inline constexpr const char* kReaerationWords[] = {"   RIVER", "    LAKE", " ESTUARY"};
inline constexpr const char* kPrinterWords[] = {"      II", "     III", "      IV"};
inline constexpr const char* kFluxFormWords[] = {"   ASCII", "  BINARY", "     OFF"};
inline constexpr int kFluxCard = 106;  // the kinetic-flux output card

// Field readers shared by both halves, with the range checks of the
// index-bearing fields.
// A segment of the grid, 1 .. SEGMENT_COUNT.
Int ReadGridSegment(const Model& m, ControlCards& cards, int field, const ControlItem& item);
// A segment that lies in some branch (BRANCH_UPSTREAM_SEGMENT ..
// BRANCH_DOWNSTREAM_SEGMENT of a branch); with `zero_allowed` also 0.
Int ReadBranchSegment(const Model& m, ControlCards& cards, int field, const ControlItem& item,
                      bool zero_allowed);
// A layer, 1 .. LAYER_COUNT.
Int ReadLayer(const Model& m, ControlCards& cards, int field, const ControlItem& item);
// A branch, 1 .. BRANCH_COUNT.
Int ReadBranch(const Model& m, ControlCards& cards, int field, const ControlItem& item);
// A count of list entries, 0 .. capacity (`capacity_name` names the bound).
Int ReadCount(ControlCards& cards, int field, const ControlItem& item, std::int64_t capacity,
              std::string_view capacity_name);

// True when the segment lies in the segment range of some branch.
bool InSomeBranch(const Model& m, Int segment);

}  // namespace rv
