// Start-up steps 1 to 9: the control-file head and the creation of storage.
#include <span>
#include <string>

#include "constituents/constituent_step.h"
#include "model/model.h"
#include "model/run_model.h"
#include "model/storage.h"
#include "model/storage_size.h"
#include "platform/card_reader.h"
#include "kinetics/kinetics.h"
#include "platform/clock.h"
#include "structures/connections.h"
#include "structures/culvert.h"
#include "structures/pipes.h"
#include "transport/transport.h"

namespace rv {

namespace {

constexpr int kControlUnit = 10;  // channel of the control file for the whole of its reading
constexpr Int kTitleLines = 10;   // title lines read; TITLE has one more for the run stamp

// The fields of the four dimension cards, card by card, in field order.
struct DimensionField {
  Int Dimensions::* count;
  const char* name;
};

constexpr DimensionField kGridCard[] = {{&Dimensions::WATERBODY_COUNT, "WATERBODY_COUNT"},
                                        {&Dimensions::BRANCH_COUNT, "BRANCH_COUNT"},
                                        {&Dimensions::SEGMENT_COUNT, "SEGMENT_COUNT"},
                                        {&Dimensions::LAYER_COUNT, "LAYER_COUNT"}};
constexpr DimensionField kInflowOutflowCard[] = {
    {&Dimensions::TRIBUTARY_COUNT, "TRIBUTARY_COUNT"},
    {&Dimensions::MAX_BRANCH_STRUCTURES, "MAX_BRANCH_STRUCTURES"},
    {&Dimensions::BARRIER_COUNT, "BARRIER_COUNT"},
    {&Dimensions::WITHDRAWAL_COUNT, "WITHDRAWAL_COUNT"},
    {&Dimensions::GATE_COUNT, "GATE_COUNT"},
    {&Dimensions::SPILLWAY_COUNT, "SPILLWAY_COUNT"},
    {&Dimensions::PIPE_COUNT, "PIPE_COUNT"},
    {&Dimensions::PUMP_COUNT, "PUMP_COUNT"}};
constexpr DimensionField kConstituentGroupCard[] = {
    {&Dimensions::GENERIC_CONSTITUENT_COUNT, "GENERIC_CONSTITUENT_COUNT"},
    {&Dimensions::SUSPENDED_SOLIDS_COUNT, "SUSPENDED_SOLIDS_COUNT"},
    {&Dimensions::ALGAL_GROUP_COUNT, "ALGAL_GROUP_COUNT"},
    {&Dimensions::EPIPHYTON_GROUP_COUNT, "EPIPHYTON_GROUP_COUNT"},
    {&Dimensions::CBOD_GROUP_COUNT, "CBOD_GROUP_COUNT"}};
constexpr DimensionField kListCard[] = {{&Dimensions::DATE_LIST_CAPACITY, "DATE_LIST_CAPACITY"}};

constexpr std::span<const DimensionField> kDimensionCards[] = {
    kGridCard, kInflowOutflowCard, kConstituentGroupCard, kListCard};

}  // namespace

void ReadControlHead(Model& m) {
  // Step 1.
  m.CPU_TIME_AT_START = ProcessCpuSeconds();

  // Step 2: the title block (lines 1-13) and the four dimension cards.
  m.io.OpenExisting(kControlUnit, "rv_con.npt");
  m.TITLE.Create(kTitleLines + 1);
  CardReader card(m.io, kControlUnit);
  card.SkipLines(3);
  for (Int line = 1; line <= kTitleLines; ++line) {
    card.NextLine();
    m.TITLE(line) = card.Columns(9, 80);
  }
  for (std::span<const DimensionField> fields : kDimensionCards) {
    card.SkipHeader();
    card.NextLine();
    int number = 1;
    for (const DimensionField& field : fields) m.*field.count = card.Integer(number++, field.name);
    // A grid without a waterbody would run to a normal end having simulated
    // nothing: the deck is wrong, not the run.
    if (fields.data() == kGridCard && m.WATERBODY_COUNT < 1) {
      card.Fail(1, "WATERBODY_COUNT",
                std::to_string(m.WATERBODY_COUNT) + " waterbodies: a run needs at least one");
    }
    // The surface layer needs a layer above it and one below it.
    if (fields.data() == kGridCard && m.LAYER_COUNT < 3) {
      card.Fail(4, "LAYER_COUNT",
                std::to_string(m.LAYER_COUNT) +
                    " layers: the grid needs at least 3, the layer above the water, the active "
                    "layers and the bottom row");
    }
  }
  // Every count is clamped to 0 or more before the indices and capacities are
  // derived from it.
  DeriveCounts(m);
}

void CreateModelStorage(Model& m) {
  // The whole size first: a deck whose counts ask for more storage than can
  // be had stops here, before any of it is created.
  CheckStorageCanBeHad(m);
  CreateStateArrays(m);      // step 3
  SetArrayViews(m);          // step 4
  CreateWaterbodyTables(m);  // step 5
  CreateBranchTables(m);     // step 6
  CreateGridArrays(m);       // step 7
  CreateStructureArrays(m);  // step 8

  // Step 9: the set-up entries of the computational units create their work
  // arrays, in this order, once all model storage exists and before it is
  // cleared:
  AllocateTransportArrays(m);
  AllocateKineticsArrays(m);
  AllocateBranchConnectionArrays(m);
  AllocateCulvertArrays(m);
  AllocatePipeArrays(m);
  AllocateStepFlowArrays(m);
  AllocateHydroArrays(m);
  AllocateConstituentStepArrays(m);
}

}  // namespace rv
