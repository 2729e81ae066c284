// The control file, cards 65 to 220: distributed tributaries, the pump-back
// device, the output schedules, restart, constituents, kinetic coefficients
// and file names.
#include <algorithm>
#include <cstdint>

#include "input/control_file_internal.h"
#include "model/grid_arrays.h"
#include "model/model.h"

namespace rv {

namespace {

// Implied decimals in the Fortran sense: a field of bare digits such as 150 stands for 1.50. Card
// 182 passes this to RealValue for its four coefficients; the other real fields in these cards
// leave that argument at its default.
constexpr int kReaerationDecimals = 2;  // implied decimals of the card-182 coefficients

// One per-waterbody output kind: its control card (switch keyword, date
// count and, for three kinds, a segment count), then its date, frequency and
// segment lists, each a per-waterbody list card.
struct WaterbodyOutput {
  // Base number from which the list cards are derived: dates at +2, frequencies at +4, segments at
  // +6. It also selects the keyword set, through the comparison with kFluxCard.
  int control_card;
  // The references bind straight to the Model's arrays, so reading through this struct fills the
  // model and the struct must not outlive it. For the kinetic-flux card this array holds the
  // output form instead of ON or OFF.
  Array<Text<8>, 1>& on;
  // Sets the length of both the date list and the frequency list of a waterbody, so it has to be
  // filled before either is read.
  Array<Int, 1>& date_count;
  // Indexed by list entry first and waterbody second, as are the frequencies and the segments.
  Array<Real, 2>& dates;
  Array<Real, 2>& frequencies;
  Array<Int, 1>* segment_count;  // null: the kind has no segment list
  // Must be non-null whenever segment_count is, because the reader tests segment_count alone
  // before it dereferences this one.
  Array<Int, 2>* segments;
  // The positions are fixed and used by index for naming a field. Indices 2 and 5 are touched only
  // when the kind has a segment list.
  const char* names[6];  // switch, date count, segment count, dates, frequencies, segments
};

// Reads the control card for the whole set of waterbodies first, because the counts on it give the
// lengths of the lists that follow. Card 70 is followed by 72, 74 and 76; card 77, which has no
// segment list, is followed by 79 and 81.
void ReadWaterbodyOutput(Model& m, ControlCards& c, const WaterbodyOutput& o) {
  c.Card(o.control_card);
  c.Lines(m.WATERBODY_COUNT, [&](Int jw) {
    // The flux card takes a file form (ASCII, BINARY or OFF) in the field where the other kinds
    // have an on/off switch, so the accepted words depend on the card number.
    o.on(jw) = c.Keyword(
        1, {o.names[0], jw},
        o.control_card == kFluxCard ? KeywordWords(kFluxFormWords) : KeywordWords(kOnOffWords));
    // The count is held to 0 .. DATE_LIST_CAPACITY here, before it drives the loops that write
    // dates and frequencies.
    o.date_count(jw) =
        ReadCount(c, 2, {o.names[1], jw}, m.DATE_LIST_CAPACITY, "DATE_LIST_CAPACITY");
    if (o.segment_count != nullptr) {
      (*o.segment_count)(jw) =
          ReadCount(c, 3, {o.names[2], jw}, m.SEGMENT_COUNT, "SEGMENT_COUNT");
    }
  });
  // The list cards follow their control card, numbered every second number.
  int card = o.control_card + 2;
  // Shared by the next two cards, so a waterbody has exactly as many frequencies as dates. It
  // looks the count up when called, which is why the control card must have been read by then.
  const auto dates = [&](Int jw) { return o.date_count(jw); };
  c.Card(card);
  c.Lists(m.WATERBODY_COUNT, dates, [&](int f, Int jw, Int k) {
    // The callback receives the waterbody before the entry, but the table and the item name take
    // the entry first; keep the two orders apart when editing.
    o.dates(k, jw) = c.RealValue(f, {o.names[3], k, jw});
  });
  card += 2;
  c.Card(card);
  c.Lists(m.WATERBODY_COUNT, dates, [&](int f, Int jw, Int k) {
    o.frequencies(k, jw) = c.RealValue(f, {o.names[4], k, jw});
  });
  // The card number moves on only for kinds with segments, so a kind without them ends at its
  // frequency card.
  if (o.segment_count != nullptr) {
    card += 2;
    c.Card(card);
    // The list length comes from the segment count, not the date count, and each entry is checked
    // to be a segment of the grid before it is stored.
    c.Lists(
        m.WATERBODY_COUNT, [&](Int jw) { return (*o.segment_count)(jw); },
        [&](int f, Int jw, Int k) {
          (*o.segments)(k, jw) = ReadGridSegment(m, c, f, {o.names[5], k, jw});
        });
  }
}

// A model-wide schedule: date and frequency lists of `count` entries.
void ReadDateLists(ControlCards& c, int card, Int count, Array<Real, 1>& dates,
                   Array<Real, 1>& frequencies, const char* dates_name,
                   const char* frequencies_name) {
  // The two lists sit on consecutive cards here, unlike the per-waterbody outputs, which step by
  // two: 112 is followed by 113, 117 by 118 and 121 by 122. Both lists have `count` entries.
  c.Card(card);
  c.List(count, [&](int f, Int k) { dates(k) = c.RealValue(f, {dates_name, k}); });
  c.Card(card + 1);
  c.List(count, [&](int f, Int k) { frequencies(k) = c.RealValue(f, {frequencies_name, k}); });
}

// A card with one list per constituent (cards 130-140): `count` values of
// each, by `read(field, jc, k)`.
template <class F>
void ReadPerConstituent(Model& m, ControlCards& c, int card, Int count, F&& read) {
  c.Card(card);
  // The length callback ignores its argument because each constituent has a list of the same
  // length, one value per waterbody, branch or tributary depending on the card.
  c.Lists(m.CONSTITUENT_COUNT, [count](Int) { return count; }, read);
}

// Depends on the network cards having been read: the waterbody count sets the number of lists, and
// the time-series locations are checked against the branch ranges of the waterbodies.
void ReadOutputCards(Model& m, ControlCards& c) {
  // Card 69: print keywords of the hydrodynamic fields, one list per field.
  c.Card(69);
  // The outer index is the hydrodynamic field and the inner one the waterbody, so a field's list
  // has one keyword per waterbody.
  c.Lists(
      Dimensions::HYDRO_VARIABLE_COUNT, [&](Int) { return m.WATERBODY_COUNT; },
      [&](int f, Int field, Int jw) {
        m.HYDRO_FIELD_PRINT_SWITCH(field, jw) =
            c.Switch(f, {"HYDRO_FIELD_PRINT_SWITCH", field, jw});
      });

  // Cards 70-110: the per-waterbody outputs.
  const WaterbodyOutput outputs[] = {
      {70, m.SNAPSHOT_SWITCH, m.SNAPSHOT_DATE_COUNT, m.SNAPSHOT_DATES, m.SNAPSHOT_FREQUENCIES,
       &m.N_SNAPSHOT_SEGMENTS, &m.SNAPSHOT_SEGMENTS,
       {"SNAPSHOT_SWITCH", "SNAPSHOT_DATE_COUNT", "N_SNAPSHOT_SEGMENTS", "SNAPSHOT_DATES",
        "SNAPSHOT_FREQUENCIES", "SNAPSHOT_SEGMENTS"}},
      {77, m.SCREEN_SWITCH, m.SCREEN_DATE_COUNT, m.SCREEN_DATES, m.SCREEN_FREQUENCIES, nullptr,
       nullptr,
       {"SCREEN_SWITCH", "SCREEN_DATE_COUNT", "", "SCREEN_DATES", "SCREEN_FREQUENCIES", ""}},
      {82, m.PROFILE_SWITCH, m.PROFILE_DATE_COUNT, m.PROFILE_DATES, m.PROFILE_FREQUENCIES,
       &m.N_PROFILE_SEGMENTS, &m.PROFILE_SEGMENTS,
       {"PROFILE_SWITCH", "PROFILE_DATE_COUNT", "N_PROFILE_SEGMENTS", "PROFILE_DATES",
        "PROFILE_FREQUENCIES", "PROFILE_SEGMENTS"}},
      {89, m.SPREADSHEET_SWITCH, m.SPREADSHEET_DATE_COUNT, m.SPREADSHEET_DATES,
       m.SPREADSHEET_FREQUENCIES, &m.N_SPREADSHEET_SEGMENTS, &m.SPREADSHEET_SEGMENTS,
       {"SPREADSHEET_SWITCH", "SPREADSHEET_DATE_COUNT", "N_SPREADSHEET_SEGMENTS",
        "SPREADSHEET_DATES", "SPREADSHEET_FREQUENCIES", "SPREADSHEET_SEGMENTS"}},
      {96, m.VECTOR_SWITCH, m.VECTOR_DATE_COUNT, m.VECTOR_DATES, m.VECTOR_FREQUENCIES, nullptr,
       nullptr,
       {"VECTOR_SWITCH", "VECTOR_DATE_COUNT", "", "VECTOR_DATES", "VECTOR_FREQUENCIES", ""}},
      {101, m.CONTOUR_SWITCH, m.CONTOUR_DATE_COUNT, m.CONTOUR_DATES, m.CONTOUR_FREQUENCIES,
       nullptr, nullptr,
       {"CONTOUR_SWITCH", "CONTOUR_DATE_COUNT", "", "CONTOUR_DATES", "CONTOUR_FREQUENCIES", ""}},
      {106, m.FLUX_OUTPUT_FORM, m.FLUX_DATE_COUNT, m.FLUX_DATES, m.FLUX_FREQUENCIES, nullptr,
       nullptr,
       {"FLUX_OUTPUT_FORM", "FLUX_DATE_COUNT", "", "FLUX_DATES", "FLUX_FREQUENCIES", ""}},
  };
  // The table runs in ascending card order, and the last list card of a kind comes just before the
  // next kind's control card: 70 ends at 76 and 77 follows, 106 ends at 110 and the time series
  // start at 111. A new kind has to fit that numbering.
  for (const WaterbodyOutput& output : outputs) ReadWaterbodyOutput(m, c, output);

  // Cards 111-115: time series.
  const std::int64_t items = OutputItemCapacity(m);
  c.Card(111);
  c.Line();
  m.TIME_SERIES_SWITCH = c.Switch(1, {"TIME_SERIES_SWITCH"});
  m.TIME_SERIES_DATE_COUNT =
      ReadCount(c, 2, {"TIME_SERIES_DATE_COUNT"}, m.DATE_LIST_CAPACITY, "DATE_LIST_CAPACITY");
  // Bounded by the number of segment and layer combinations, not by the segment count, so several
  // locations may share a segment at different depths.
  m.TIME_SERIES_LOCATION_COUNT = ReadCount(c, 3, {"TIME_SERIES_LOCATION_COUNT"}, items,
                                           "SEGMENT_COUNT x LAYER_COUNT");
  // Uses the date count just read, and takes card 113 along with 112.
  ReadDateLists(c, 112, m.TIME_SERIES_DATE_COUNT, m.TIME_SERIES_DATES,
                m.TIME_SERIES_FREQUENCIES, "TIME_SERIES_DATES", "TIME_SERIES_FREQUENCIES");
  // Cards 114 and 115 are parallel lists of the same length: entry k of the first gives the
  // segment and entry k of the second the vertical position of one location.
  c.Card(114);
  c.List(m.TIME_SERIES_LOCATION_COUNT, [&](int f, Int k) {
    // A location lies in a waterbody, whose boundary segments count as its own.
    const ControlItem item{"TIME_SERIES_SEGMENTS", k};
    // Read as a plain integer because the test below differs from that of ReadGridSegment: it asks
    // for membership of a waterbody, not just a place in the grid.
    const Int segment = c.Integer(f, item);
    bool found = false;
    // Stops at the first waterbody that holds the segment; which one it was is not kept.
    for (Int jw = 1; jw <= m.WATERBODY_COUNT && !found; ++jw) {
      // The range runs from one before the upstream end of the waterbody's first branch to one
      // after the downstream end of its last. With branches 2 to 10 and 13 to 20 it accepts 1 to
      // 21, including the boundary segments 11 and 12 between them.
      found = m.BRANCH_UPSTREAM_SEGMENT(m.WATERBODY_FIRST_BRANCH(jw)) - 1 <= segment &&
              segment <= m.BRANCH_DOWNSTREAM_SEGMENT(m.WATERBODY_LAST_BRANCH(jw)) + 1;
    }
    // The message carries the rejected number, and the item ties it to the entry and field it came
    // from.
    if (!found) c.Fail(f, item, std::to_string(segment) + " is not a segment of any waterbody");
    m.TIME_SERIES_SEGMENTS(k) = segment;
  });
  c.Card(115);
  c.List(m.TIME_SERIES_LOCATION_COUNT, [&](int f, Int k) {
    const ControlItem item{"TIME_SERIES_VERTICAL_POSITION", k};
    // Zero and positive values pass without a range test. A negative one may have a fraction: with
    // 30 layers, -1 and -30.5 are accepted, while -0.5 and -31 are refused.
    const Real position = c.RealValue(f, item);
    // A negative position is minus the layer of the location.
    if (position < 0.0 && !(-position >= 1.0 && -position < m.LAYER_COUNT + 1.0)) {
      c.Fail(f, item, "a negative position must be minus a layer of the grid (1 to " +
                          std::to_string(m.LAYER_COUNT) + ")");
    }
    m.TIME_SERIES_VERTICAL_POSITION(k) = position;
  });

  // Cards 116-119: withdrawal outputs.
  c.Card(116);
  c.Line();
  m.WITHDRAWAL_OUTPUT_SWITCH = c.Switch(1, {"WITHDRAWAL_OUTPUT_SWITCH"});
  m.WITHDRAWAL_OUTPUT_DATE_COUNT = ReadCount(c, 2, {"WITHDRAWAL_OUTPUT_DATE_COUNT"},
                                             m.DATE_LIST_CAPACITY, "DATE_LIST_CAPACITY");
  // The bound is the same as for time-series locations, but the repeat check on card 119 is
  // tighter: a list that passes it cannot have more than SEGMENT_COUNT entries.
  m.WITHDRAWAL_OUTPUT_SEGMENT_COUNT = ReadCount(c, 3, {"WITHDRAWAL_OUTPUT_SEGMENT_COUNT"}, items,
                                                "SEGMENT_COUNT x LAYER_COUNT");
  m.SEGMENT_OUTFLOW_SWITCH = c.Switch(4, {"SEGMENT_OUTFLOW_SWITCH"});
  m.BLEND_OUTPUT_SWITCH = c.Switch(5, {"BLEND_OUTPUT_SWITCH"});
  ReadDateLists(c, 117, m.WITHDRAWAL_OUTPUT_DATE_COUNT, m.WITHDRAWAL_OUTPUT_DATES,
                m.WITHDRAWAL_OUTPUT_FREQUENCIES, "WITHDRAWAL_OUTPUT_DATES",
                "WITHDRAWAL_OUTPUT_FREQUENCIES");
  c.Card(119);
  // Entries are checked and stored one at a time, so when entry k is read the table already holds
  // entries 1 to k-1 for comparison. With 5, 8, 5 the third entry matches the first, and the
  // message names entry 1.
  c.List(m.WITHDRAWAL_OUTPUT_SEGMENT_COUNT, [&](int f, Int k) {
    const Int s = ReadGridSegment(m, c, f, {"WITHDRAWAL_OUTPUT_SEGMENTS", k});
    // Each listed segment has its own four outflow files: a segment listed
    // twice would open each file on two channels.
    for (Int j = 1; j < k; ++j) {
      if (m.WITHDRAWAL_OUTPUT_SEGMENTS(j) == s) {
        c.Fail(f, {"WITHDRAWAL_OUTPUT_SEGMENTS", k},
               "segment " + std::to_string(s) + " is listed already (entry " + std::to_string(j) +
                   ")");
      }
    }
    // Stored after the comparison, so an entry is never compared with itself, and later entries
    // are compared with it.
    m.WITHDRAWAL_OUTPUT_SEGMENTS(k) = s;
  });

  // Cards 120-122: restart.
  c.Card(120);
  c.Line();
  m.RESTART_OUT_SWITCH = c.Switch(1, {"RESTART_OUT_SWITCH"});
  m.RESTART_DATE_COUNT =
      ReadCount(c, 2, {"RESTART_DATE_COUNT"}, m.DATE_LIST_CAPACITY, "DATE_LIST_CAPACITY");
  // Independent of the output switch in field 1: a run can start from a restart file without
  // writing one. The name of the input file comes later, on card 183, and is read whatever this
  // switch says.
  m.RESTART_IN_SWITCH = c.Switch(3, {"RESTART_IN_SWITCH"});
  ReadDateLists(c, 121, m.RESTART_DATE_COUNT, m.RESTART_DATES, m.RESTART_FREQUENCIES,
                "RESTART_DATES", "RESTART_FREQUENCIES");
}

// Nothing here tests CONSTITUENTS_SWITCH, so the cards are read, and must be present and valid,
// even when constituents are turned off. The number of constituents has to be known before the
// call, since it sizes most of these cards.
void ReadConstituentCards(Model& m, ControlCards& c) {
  const Int nc = m.CONSTITUENT_COUNT;
  c.Card(123);
  c.Line();
  m.CONSTITUENTS_SWITCH = c.Switch(1, {"CONSTITUENTS_SWITCH"});
  m.ALGAL_LIMIT_SWITCH = c.Switch(2, {"ALGAL_LIMIT_SWITCH"});
  m.KINETICS_UPDATE_INTERVAL = c.Integer(3, {"KINETICS_UPDATE_INTERVAL"});

  // Card 124, read from column 1: label and active keyword per constituent.
  c.Card(124);
  c.Lines(nc, [&](Int jc) {
    // Field 0 denotes the label that opens the line; the numbered fields start after it, so the
    // active keyword is field 1.
    m.CONSTITUENT_LABEL(jc) = c.Label(0, {"CONSTITUENT_LABEL", jc});
    m.CONSTITUENT_ACTIVE_SWITCH(jc) = c.Switch(1, {"CONSTITUENT_ACTIVE_SWITCH", jc});
  });
  // Card 126, read from column 1: label and output keywords per derived
  // quantity, a line continuing in columns 1-72 of the next.
  c.Card(126);
  // One labelled list per derived quantity: the first callback takes the label, the second one
  // keyword per waterbody. The quantity index comes from this loop, as the callbacks are not given
  // it.
  for (Int jd = 1; jd <= Dimensions::DERIVED_CONSTITUENT_COUNT; ++jd) {
    c.LabelledList(
        m.WATERBODY_COUNT,
        [&] {
          m.DERIVED_QUANTITY_LABEL(jd) = c.Label(0, {"DERIVED_QUANTITY_LABEL", jd});
        },
        [&](int f, Int jw) {
          m.DERIVED_OUTPUT_SWITCH(jd, jw) = c.Switch(f, {"DERIVED_OUTPUT_SWITCH", jd, jw});
        });
  }
  c.Card(128);
  // The number of lists is the fixed number of kinetic fluxes, independent of how many
  // constituents the deck has.
  c.Lists(
      Dimensions::KINETIC_FLUX_COUNT, [&](Int) { return m.WATERBODY_COUNT; },
      [&](int f, Int flux, Int jw) {
        m.FLUX_OUTPUT_SWITCH(flux, jw) = c.Switch(f, {"FLUX_OUTPUT_SWITCH", flux, jw});
      });
  // From here to card 140 the outer index is the constituent. The inner one varies: waterbodies on
  // 130 and 132, branches on 134, 138 and 140, tributaries on 136.
  ReadPerConstituent(m, c, 130, m.WATERBODY_COUNT, [&](int f, Int jc, Int jw) {
    m.C_INITIAL(jc, jw) = c.RealValue(f, {"C_INITIAL", jc, jw});
  });
  ReadPerConstituent(m, c, 132, m.WATERBODY_COUNT, [&](int f, Int jc, Int jw) {
    m.C_PRINT_SWITCH(jc, jw) = c.Switch(f, {"C_PRINT_SWITCH", jc, jw});
  });
  ReadPerConstituent(m, c, 134, m.BRANCH_COUNT, [&](int f, Int jc, Int jb) {
    m.INFLOW_CONCENTRATION_SWITCH(jc, jb) = c.Switch(f, {"INFLOW_CONCENTRATION_SWITCH", jc, jb});
  });
  ReadPerConstituent(m, c, 136, m.TRIBUTARY_COUNT, [&](int f, Int jc, Int jt) {
    m.TRIBUTARY_CONCENTRATION_SWITCH(jc, jt) =
        c.Switch(f, {"TRIBUTARY_CONCENTRATION_SWITCH", jc, jt});
  });
  ReadPerConstituent(m, c, 138, m.BRANCH_COUNT, [&](int f, Int jc, Int jb) {
    m.DISTRIBUTED_TRIBUTARY_CONCENTRATION_SWITCH(jc, jb) =
        c.Switch(f, {"DISTRIBUTED_TRIBUTARY_CONCENTRATION_SWITCH", jc, jb});
  });
  ReadPerConstituent(m, c, 140, m.BRANCH_COUNT, [&](int f, Int jc, Int jb) {
    m.PRECIPITATION_CONCENTRATION_SWITCH(jc, jb) =
        c.Switch(f, {"PRECIPITATION_CONCENTRATION_SWITCH", jc, jb});
  });
}

// A card of reals with one line per item (a group, a waterbody): field f of
// line k goes to tables[f - 1](k).
struct RealColumn {
  // A reference to the model's own array, so storing through the column fills the model directly.
  Array<Real, 1>& table;
  const char* name;
};

// N is deduced from the braced list at the call, so the number of columns listed is the number of
// fields read. The order of the list is the field order on the card: on card 143 the third column,
// GENERIC_FIRST_ORDER_RATE, is field 3. Reordering or dropping a column therefore shifts what is
// read into the others.
template <std::size_t N>
void ReadRealLines(ControlCards& c, int card, Int lines, const RealColumn (&columns)[N]) {
  c.Card(card);
  c.Lines(lines, [&](Int k) {
    for (std::size_t f = 0; f < N; ++f) {
      // Columns count from 0 and card fields from 1, hence the added one.
      columns[f].table(k) = c.RealValue(static_cast<int>(f + 1), {columns[f].name, k});
    }
  });
}

// The same for a single card of real scalars.
struct RealScalar {
  Real& value;
  const char* name;
};

// Works like ReadRealLines, with the list order giving the field numbers, but reads exactly one
// line, and the item names carry no index.
template <std::size_t N>
void ReadRealCard(ControlCards& c, int card, const RealScalar (&fields)[N]) {
  c.Card(card);
  c.Line();
  for (std::size_t f = 0; f < N; ++f) {
    fields[f].value = c.RealValue(static_cast<int>(f + 1), {fields[f].name});
  }
}

// Makes the member and its name in messages from the same word, so the two cannot drift apart. It
// expands to `m.`, so it works only where the Model is called m; both macros are undefined after
// the one function that uses them.
#define RV_COLUMN(table) \
  RealColumn { m.table, #table }
#define RV_SCALAR(value) \
  RealScalar { m.value, #value }

// Mixes two styles: cards made of real columns alone go through ReadRealLines or ReadRealCard,
// while cards with a switch, an integer or a keyword among their fields are spelled out field by
// field.
void ReadKineticCards(Model& m, ControlCards& c) {
  const Int nw = m.WATERBODY_COUNT;
  const Int na = m.ALGAL_GROUP_COUNT;
  const Int ne = m.EPIPHYTON_GROUP_COUNT;
  // The deck keeps one epiphyton list or line on cards 148, 150, 152 and 177 even when there are
  // no groups. With 0 groups this gives 1, with 3 it gives 3. The tables filled from those cards
  // therefore need room for group 1 even in a run without epiphyton.
  const Int ne_lines = std::max<Int>(1, ne);

  c.Card(141);
  c.Lines(nw, [&](Int jw) {
    m.WATER_LIGHT_EXTINCTION(jw) = c.RealValue(1, {"WATER_LIGHT_EXTINCTION", jw});
    m.SOLIDS_LIGHT_EXTINCTION(jw) = c.RealValue(2, {"SOLIDS_LIGHT_EXTINCTION", jw});
    m.ORGANIC_LIGHT_EXTINCTION(jw) = c.RealValue(3, {"ORGANIC_LIGHT_EXTINCTION", jw});
    m.SHORTWAVE_SURFACE_FRACTION(jw) = c.RealValue(4, {"SHORTWAVE_SURFACE_FRACTION", jw});
    m.EXTINCTION_INPUT_SWITCH(jw) = c.Switch(5, {"EXTINCTION_INPUT_SWITCH", jw});
    m.EXTINCTION_INTERPOLATE_SWITCH(jw) = c.Switch(6, {"EXTINCTION_INTERPOLATE_SWITCH", jw});
  });
  c.Card(142);
  // One value per algal group, packed along the fields of the card, unlike the cards that give
  // each group its own line.
  c.List(na, [&](int f, Int k) {
    m.ALGAL_LIGHT_EXTINCTION(k) = c.RealValue(f, {"ALGAL_LIGHT_EXTINCTION", k});
  });
  ReadRealLines(c, 143, m.GENERIC_CONSTITUENT_COUNT,
                {RV_COLUMN(GENERIC_THETA), RV_COLUMN(GENERIC_ZERO_ORDER_RATE),
                 RV_COLUMN(GENERIC_FIRST_ORDER_RATE), RV_COLUMN(GENERIC_SETTLING_VELOCITY)});
  c.Card(144);
  c.List(m.SUSPENDED_SOLIDS_COUNT, [&](int f, Int k) {
    m.SS_SETTLING_VELOCITY(k) = c.RealValue(f, {"SS_SETTLING_VELOCITY", k});
  });
  // Nine fields per line, one line per algal group; the half-saturation columns go in the order P,
  // N, Si.
  ReadRealLines(c, 145, na,
                {RV_COLUMN(ALGAL_GROWTH_MAX), RV_COLUMN(ALGAL_RESPIRATION_MAX),
                 RV_COLUMN(ALGAL_EXCRETION_MAX), RV_COLUMN(ALGAL_MORTALITY_MAX),
                 RV_COLUMN(ALGAL_SETTLING_VELOCITY), RV_COLUMN(ALGAL_P_HALF_SATURATION),
                 RV_COLUMN(ALGAL_N_HALF_SATURATION), RV_COLUMN(ALGAL_SI_HALF_SATURATION),
                 RV_COLUMN(ALGAL_LIGHT_SATURATION)});
  ReadRealLines(c, 146, na,
                {RV_COLUMN(ALGAL_T1), RV_COLUMN(ALGAL_T2), RV_COLUMN(ALGAL_T3),
                 RV_COLUMN(ALGAL_T4), RV_COLUMN(ALGAL_K1), RV_COLUMN(ALGAL_K2),
                 RV_COLUMN(ALGAL_K3), RV_COLUMN(ALGAL_K4)});
  c.Card(147);
  c.Lines(na, [&](Int k) {
    m.ALGAL_P_FRACTION(k) = c.RealValue(1, {"ALGAL_P_FRACTION", k});
    m.ALGAL_N_FRACTION(k) = c.RealValue(2, {"ALGAL_N_FRACTION", k});
    m.ALGAL_C_FRACTION(k) = c.RealValue(3, {"ALGAL_C_FRACTION", k});
    m.ALGAL_SI_FRACTION(k) = c.RealValue(4, {"ALGAL_SI_FRACTION", k});
    m.ALGAL_CHLA_RATIO(k) = c.RealValue(5, {"ALGAL_CHLA_RATIO", k});
    m.ALGAL_MORTALITY_POM_FRACTION(k) = c.RealValue(6, {"ALGAL_MORTALITY_POM_FRACTION", k});
    // An integer option in the middle of real fields, which is why this card cannot use
    // ReadRealLines.
    m.ALGAL_NH4_PREFERENCE_OPTION(k) = c.Integer(7, {"ALGAL_NH4_PREFERENCE_OPTION", k});
    m.ALGAL_NH4_PREFERENCE_HALF_SATURATION(k) =
        c.RealValue(8, {"ALGAL_NH4_PREFERENCE_HALF_SATURATION", k});
    m.ZOOPLANKTON_ALGAL_PREFERENCE(k) = c.RealValue(9, {"ZOOPLANKTON_ALGAL_PREFERENCE", k});
  });

  // Cards 148, 150, 152: one list of waterbody values per epiphyton group,
  // at least one list.
  const auto waterbodies = [nw](Int) { return nw; };
  c.Card(148);
  // The list belongs to an epiphyton group and its entries to waterbodies, but the table is
  // indexed waterbody first, so the two indices swap on storing. Cards 150 and 152 do the same.
  c.Lists(ne_lines, waterbodies, [&](int f, Int je, Int jw) {
    m.EPIPHYTON_CALCULATION_SWITCH(jw, je) = c.Switch(f, {"EPIPHYTON_CALCULATION_SWITCH", jw, je});
  });
  c.Card(150);
  c.Lists(ne_lines, waterbodies, [&](int f, Int je, Int jw) {
    m.EPIPHYTON_PRINT_SWITCH(jw, je) = c.Switch(f, {"EPIPHYTON_PRINT_SWITCH", jw, je});
  });
  c.Card(152);
  c.Lists(ne_lines, waterbodies, [&](int f, Int je, Int jw) {
    m.EPIPHYTON_INITIAL(jw, je) = c.RealValue(f, {"EPIPHYTON_INITIAL", jw, je});
  });
  // Uses the true group count, not ne_lines: cards 154 to 157 have no placeholder line when there
  // are no epiphyton groups.
  ReadRealLines(c, 154, ne,
                {RV_COLUMN(EPIPHYTON_GROWTH_MAX), RV_COLUMN(EPIPHYTON_RESPIRATION_MAX),
                 RV_COLUMN(EPIPHYTON_EXCRETION_MAX), RV_COLUMN(EPIPHYTON_MORTALITY_MAX),
                 RV_COLUMN(EPIPHYTON_DENSITY_LOSS_RATE), RV_COLUMN(EPIPHYTON_P_HALF_SATURATION),
                 RV_COLUMN(EPIPHYTON_N_HALF_SATURATION),
                 RV_COLUMN(EPIPHYTON_SI_HALF_SATURATION)});
  c.Card(155);
  c.Lines(ne, [&](Int k) {
    m.EPIPHYTON_LIGHT_SATURATION(k) = c.RealValue(1, {"EPIPHYTON_LIGHT_SATURATION", k});
    m.EPIPHYTON_DENSITY_HALF_SATURATION(k) =
        c.RealValue(2, {"EPIPHYTON_DENSITY_HALF_SATURATION", k});
    m.EPIPHYTON_NH4_PREFERENCE_OPTION(k) = c.Integer(3, {"EPIPHYTON_NH4_PREFERENCE_OPTION", k});
    m.EPIPHYTON_NH4_PREFERENCE_HALF_SATURATION(k) =
        c.RealValue(4, {"EPIPHYTON_NH4_PREFERENCE_HALF_SATURATION", k});
  });
  ReadRealLines(c, 156, ne,
                {RV_COLUMN(EPIPHYTON_T1), RV_COLUMN(EPIPHYTON_T2), RV_COLUMN(EPIPHYTON_T3),
                 RV_COLUMN(EPIPHYTON_T4), RV_COLUMN(EPIPHYTON_K1), RV_COLUMN(EPIPHYTON_K2),
                 RV_COLUMN(EPIPHYTON_K3), RV_COLUMN(EPIPHYTON_K4)});
  c.Card(157);
  c.Lines(ne, [&](Int k) {
    m.EPIPHYTON_P_FRACTION(k) = c.RealValue(1, {"EPIPHYTON_P_FRACTION", k});
    m.EPIPHYTON_N_FRACTION(k) = c.RealValue(2, {"EPIPHYTON_N_FRACTION", k});
    m.EPIPHYTON_C_FRACTION(k) = c.RealValue(3, {"EPIPHYTON_C_FRACTION", k});
    m.EPIPHYTON_SI_FRACTION(k) = c.RealValue(4, {"EPIPHYTON_SI_FRACTION", k});
    c.RealValue(5, {"EPIPHYTON_STOICHIOMETRY_FIELD_5", k});  // read and not used
    m.EPIPHYTON_MORTALITY_POM_FRACTION(k) =
        c.RealValue(6, {"EPIPHYTON_MORTALITY_POM_FRACTION", k});
  });

  // Cards 158-160: zooplankton.
  ReadRealCard(c, 158,
               {RV_SCALAR(ZOOPLANKTON_GRAZING_MAX), RV_SCALAR(ZOOPLANKTON_RESPIRATION_MAX),
                RV_SCALAR(ZOOPLANKTON_MORTALITY_MAX), RV_SCALAR(ZOOPLANKTON_ASSIMILATION_EFFICIENCY),
                RV_SCALAR(ZOOPLANKTON_FOOD_HALF_SATURATION), RV_SCALAR(ZOOPLANKTON_POM_PREFERENCE),
                RV_SCALAR(ZOOPLANKTON_FOOD_THRESHOLD), RV_SCALAR(ZOOPLANKTON_DO_LIMIT)});
  // Only four fields on this card; the count follows from the list.
  ReadRealCard(c, 159,
               {RV_SCALAR(ZOOPLANKTON_P_FRACTION), RV_SCALAR(ZOOPLANKTON_N_FRACTION),
                RV_SCALAR(ZOOPLANKTON_C_FRACTION), RV_SCALAR(ZOOPLANKTON_SETTLING_VELOCITY)});
  ReadRealCard(c, 160,
               {RV_SCALAR(ZOOPLANKTON_T1), RV_SCALAR(ZOOPLANKTON_T2), RV_SCALAR(ZOOPLANKTON_T3),
                RV_SCALAR(ZOOPLANKTON_T4), RV_SCALAR(ZOOPLANKTON_K1), RV_SCALAR(ZOOPLANKTON_K2),
                RV_SCALAR(ZOOPLANKTON_K3), RV_SCALAR(ZOOPLANKTON_K4)});

  // Cards 161-175: organic matter, oxygen demand and nutrients.
  ReadRealLines(c, 161, nw,
                {RV_COLUMN(LDOM_DECAY_RATE), RV_COLUMN(RDOM_DECAY_RATE),
                 RV_COLUMN(LDOM_TO_RDOM_RATE)});
  ReadRealLines(c, 162, nw,
                {RV_COLUMN(LPOM_DECAY_RATE), RV_COLUMN(RPOM_DECAY_RATE),
                 RV_COLUMN(LPOM_TO_RPOM_RATE), RV_COLUMN(POM_SETTLING_VELOCITY)});
  ReadRealLines(c, 163, nw,
                {RV_COLUMN(ORGANIC_P_FRACTION), RV_COLUMN(ORGANIC_N_FRACTION),
                 RV_COLUMN(ORGANIC_C_FRACTION), RV_COLUMN(ORGANIC_SI_FRACTION)});
  ReadRealLines(c, 164, nw,
                {RV_COLUMN(OM_DECAY_T1), RV_COLUMN(OM_DECAY_T2), RV_COLUMN(OM_DECAY_K1),
                 RV_COLUMN(OM_DECAY_K2)});
  // Cards 165 and 166 have a line per CBOD group, while the cards around them have a line per
  // waterbody.
  ReadRealLines(c, 165, m.CBOD_GROUP_COUNT,
                {RV_COLUMN(CBOD_DECAY_COEFFICIENT), RV_COLUMN(CBOD_THETA),
                 RV_COLUMN(CBOD_ULTIMATE_RATIO)});
  ReadRealLines(c, 166, m.CBOD_GROUP_COUNT,
                {RV_COLUMN(CBOD_P_RATIO), RV_COLUMN(CBOD_N_RATIO), RV_COLUMN(CBOD_C_RATIO)});
  ReadRealLines(c, 167, nw,
                {RV_COLUMN(PO4_SEDIMENT_RELEASE_FRACTION), RV_COLUMN(PO4_PARTITION_COEFFICIENT)});
  ReadRealLines(c, 168, nw,
                {RV_COLUMN(NH4_SEDIMENT_RELEASE_FRACTION), RV_COLUMN(NITRIFICATION_RATE)});
  ReadRealLines(c, 169, nw,
                {RV_COLUMN(NITRIFICATION_T1), RV_COLUMN(NITRIFICATION_T2),
                 RV_COLUMN(NITRIFICATION_K1), RV_COLUMN(NITRIFICATION_K2)});
  ReadRealLines(c, 170, nw,
                {RV_COLUMN(DENITRIFICATION_RATE), RV_COLUMN(NO3_SEDIMENT_UPTAKE_RATE)});
  ReadRealLines(c, 171, nw,
                {RV_COLUMN(DENITRIFICATION_T1), RV_COLUMN(DENITRIFICATION_T2),
                 RV_COLUMN(DENITRIFICATION_K1), RV_COLUMN(DENITRIFICATION_K2)});
  ReadRealLines(c, 172, nw,
                {RV_COLUMN(DSI_SEDIMENT_RELEASE_FRACTION), RV_COLUMN(PBSI_SETTLING_VELOCITY),
                 RV_COLUMN(PBSI_DECAY_RATE), RV_COLUMN(DSI_PARTITION_COEFFICIENT)});
  ReadRealLines(c, 173, nw,
                {RV_COLUMN(FE_SEDIMENT_RELEASE_FRACTION), RV_COLUMN(FE_SETTLING_VELOCITY)});
  ReadRealLines(c, 174, nw, {RV_COLUMN(CO2_SEDIMENT_RELEASE_FRACTION)});
  ReadRealLines(c, 175, nw, {RV_COLUMN(O2_PER_NH4), RV_COLUMN(O2_PER_OM)});
  ReadRealLines(c, 176, na, {RV_COLUMN(O2_PER_ALGAL_RESPIRATION), RV_COLUMN(O2_PER_ALGAL_GROWTH)});
  // Back to at least one line, as on cards 148 to 152, although the algal card before it uses the
  // plain group count.
  ReadRealLines(c, 177, ne_lines,
                {RV_COLUMN(O2_PER_EPIPHYTON_RESPIRATION), RV_COLUMN(O2_PER_EPIPHYTON_GROWTH)});
  ReadRealCard(c, 178, {RV_SCALAR(KINETICS_DO_LIMIT), RV_SCALAR(ZOOPLANKTON_RESPIRATION_O2_RATIO)});

  // Cards 179-182: sediment and reaeration.
  c.Card(179);
  c.Lines(nw, [&](Int jw) {
    m.SEDIMENT_CALCULATION_SWITCH(jw) = c.Switch(1, {"SEDIMENT_CALCULATION_SWITCH", jw});
    m.SEDIMENT_PRINT_SWITCH(jw) = c.Switch(2, {"SEDIMENT_PRINT_SWITCH", jw});
    m.SEDIMENT_INITIAL(jw) = c.RealValue(3, {"SEDIMENT_INITIAL", jw});
    m.SEDIMENT_DECAY_RATE(jw) = c.RealValue(4, {"SEDIMENT_DECAY_RATE", jw});
    m.SOD_FACTOR(jw) = c.RealValue(5, {"SOD_FACTOR", jw});
    m.SEDIMENT_INITIAL_FACTOR(jw) = c.RealValue(6, {"SEDIMENT_INITIAL_FACTOR", jw});
  });
  ReadRealLines(c, 180, nw,
                {RV_COLUMN(SOD_T1), RV_COLUMN(SOD_T2), RV_COLUMN(SOD_K1), RV_COLUMN(SOD_K2)});
  c.Card(181);
  // One value per segment of the whole grid, not per waterbody, so the list length is
  // SEGMENT_COUNT.
  c.List(m.SEGMENT_COUNT, [&](int f, Int k) {
    m.SEDIMENT_OXYGEN_DEMAND(k) = c.RealValue(f, {"SEDIMENT_OXYGEN_DEMAND", k});
  });
  c.Card(182);
  c.Lines(nw, [&](Int jw) {
    // A word outside the list selects the default instead of being kept as written.
    m.REAERATION_WATERBODY_TYPE(jw) =
        c.Keyword(1, {"REAERATION_WATERBODY_TYPE", jw}, kReaerationWords);
    m.REAERATION_EQUATION(jw) = c.Integer(2, {"REAERATION_EQUATION", jw});
    // The four coefficients are read with two implied decimals, so how a number without a point is
    // taken differs here from the other real fields of this function.
    m.REAERATION_COEFFICIENT_1(jw) =
        c.RealValue(3, {"REAERATION_COEFFICIENT_1", jw}, kReaerationDecimals);
    m.REAERATION_COEFFICIENT_2(jw) =
        c.RealValue(4, {"REAERATION_COEFFICIENT_2", jw}, kReaerationDecimals);
    m.REAERATION_COEFFICIENT_3(jw) =
        c.RealValue(5, {"REAERATION_COEFFICIENT_3", jw}, kReaerationDecimals);
    m.REAERATION_COEFFICIENT_4(jw) =
        c.RealValue(6, {"REAERATION_COEFFICIENT_4", jw}, kReaerationDecimals);
  });
}

#undef RV_COLUMN
#undef RV_SCALAR

// Cards 183-220: file names, one name per line in columns 9-80.
void ReadFileNameCards(Model& m, ControlCards& c) {
  struct Single {
    // Null when the line has to be read but its name has no place in the model.
    Text<72>* name;
    const char* what;
  };
  struct Repeated {
    Array<Text<72>, 1>& names;
    const char* what;
  };
  // A file that cannot be opened is named with the line that named it.
  const auto noted = [&](Text<72>& field, const ControlItem& item) {
    // The field has to be filled before the next call, which registers the name by its stored text
    // together with the place in the control file it came from.
    field = c.FileName(item);
    m.io.NoteNameSource(field.View(), m.input.control.Location(item));
  };
  const auto single = [&](int card, const Single& s) {
    c.Card(card);
    c.Line();
    // Without a target the name is still read from its line and then dropped, and no source is
    // noted for it.
    if (s.name != nullptr) {
      noted(*s.name, {s.what});
    } else {
      c.FileName({s.what});
    }
  };
  // One name per line for `count` items, each stored and noted separately, so a problem with the
  // third waterbody's file can be traced to the third line of the card.
  const auto repeated = [&](int card, Int count, const Repeated& r) {
    c.Card(card);
    c.Lines(count, [&](Int k) { noted(r.names(k), {r.what, k}); });
  };
  const Int nw = m.WATERBODY_COUNT;
  const Int nb = m.BRANCH_COUNT;
  const Int nt = m.TRIBUTARY_COUNT;
  // Names are read for the full set of waterbodies, branches or tributaries without looking at the
  // switches that decide whether a file is used, so the lines must be there even for inputs that
  // are turned off.
  single(183, {&m.RESTART_INPUT_FILE, "RESTART_INPUT_FILE"});
  single(184, {&m.WITHDRAWAL_GROUP_FLOW_FILE, "WITHDRAWAL_GROUP_FLOW_FILE"});
  single(185, {&m.BLEND_TARGET_FILE, "BLEND_TARGET_FILE"});
  single(186, {&m.GATE_OPENING_FILE, "GATE_OPENING_FILE"});
  single(187, {&m.WIND_SHELTER_FILE, "WIND_SHELTER_FILE"});
  single(188, {&m.SHADING_FILE, "SHADING_FILE"});
  repeated(189, nw, {m.BATHYMETRY_FILE, "BATHYMETRY_FILE"});
  repeated(190, nw, {m.METEOROLOGY_FILE, "METEOROLOGY_FILE"});
  repeated(191, nw, {m.EXTINCTION_FILE, "EXTINCTION_FILE"});
  repeated(192, nw, {m.INITIAL_VERTICAL_PROFILE_FILE, "INITIAL_VERTICAL_PROFILE_FILE"});
  repeated(193, nw, {m.INITIAL_LONGITUDINAL_PROFILE_FILE, "INITIAL_LONGITUDINAL_PROFILE_FILE"});
  repeated(194, nb, {m.QIN_FILE, "QIN_FILE"});
  repeated(195, nb, {m.TIN_FILE, "TIN_FILE"});
  repeated(196, nb, {m.CIN_FILE, "CIN_FILE"});
  repeated(197, nb, {m.STRUCTURE_OUTFLOW_FILE, "STRUCTURE_OUTFLOW_FILE"});
  repeated(198, nt, {m.QTR_FILE, "QTR_FILE"});
  repeated(199, nt, {m.TTR_FILE, "TTR_FILE"});
  repeated(200, nt, {m.CTR_FILE, "CTR_FILE"});
  repeated(201, nb, {m.QDTR_FILE, "QDTR_FILE"});
  repeated(202, nb, {m.TDTR_FILE, "TDTR_FILE"});
  repeated(203, nb, {m.CDT_FILE, "CDT_FILE"});
  repeated(204, nb, {m.PRECIPITATION_FILE, "PRECIPITATION_FILE"});
  repeated(205, nb, {m.T_PRECIPITATION_FILE, "T_PRECIPITATION_FILE"});
  repeated(206, nb, {m.C_PRECIPITATION_FILE, "C_PRECIPITATION_FILE"});
  repeated(207, nb, {m.ELUH_FILE, "ELUH_FILE"});
  repeated(208, nb, {m.T_UPSTREAM_HEAD_FILE, "T_UPSTREAM_HEAD_FILE"});
  repeated(209, nb, {m.C_UPSTREAM_HEAD_FILE, "C_UPSTREAM_HEAD_FILE"});
  repeated(210, nb, {m.ELDH_FILE, "ELDH_FILE"});
  repeated(211, nb, {m.T_DOWNSTREAM_HEAD_FILE, "T_DOWNSTREAM_HEAD_FILE"});
  repeated(212, nb, {m.C_DOWNSTREAM_HEAD_FILE, "C_DOWNSTREAM_HEAD_FILE"});
  repeated(213, nw, {m.SNAPSHOT_FILE, "SNAPSHOT_FILE"});
  repeated(214, nw, {m.PROFILE_FILE, "PROFILE_FILE"});
  repeated(215, nw, {m.VECTOR_FILE, "VECTOR_FILE"});
  repeated(216, nw, {m.CONTOUR_FILE, "CONTOUR_FILE"});
  repeated(217, nw, {m.SPREADSHEET_FILE, "SPREADSHEET_FILE"});
  repeated(218, nw, {m.FLUX_FILE, "FLUX_FILE"});
  single(219, {&m.TIME_SERIES_FILE_NAME, "TIME_SERIES_FILE_NAME"});
  single(220, {nullptr, "UNUSED_FILE_NAME"});  // read and not used
}

}  // namespace

// Must run after ReadRunAndNetworkCards: the counts of waterbodies, branches and tributaries, and
// the branch ranges, are used here as loop lengths and bounds. The cards are taken in ascending
// order, first here and then through the four helpers.
void ReadOutputAndConstituentCards(Model& m, ControlCards& c) {
  // Cards 65-67: distributed tributaries, pump-back device, printer.
  c.Card(65);
  c.Lines(m.BRANCH_COUNT, [&](Int jb) {
    m.DISTRIBUTED_TRIBUTARY_SWITCH(jb) = c.Switch(1, {"DISTRIBUTED_TRIBUTARY_SWITCH", jb});
  });
  c.Card(66);
  c.Line();
  // 0 in field 4: no pump-back device, and the other fields are not used.
  m.PUMPBACK_LOWER_BRANCH = c.Integer(4, {"PUMPBACK_LOWER_BRANCH"}, 0, m.BRANCH_COUNT,
                                      "0 (no device) or a branch");
  // Field 4 is read first because it decides how the rest are treated. Without a device the other
  // fields are stored as plain integers with no range test, so zeros or leftover numbers there do
  // not stop the run.
  if (m.PUMPBACK_LOWER_BRANCH == 0) {
    m.PUMPBACK_BRANCH = c.Integer(1, {"PUMPBACK_BRANCH"});
    m.PUMPBACK_TOP_LAYER = c.Integer(2, {"PUMPBACK_TOP_LAYER"});
    m.PUMPBACK_BOTTOM_LAYER = c.Integer(3, {"PUMPBACK_BOTTOM_LAYER"});
    m.PUMPBACK_INTAKE_TOP_LAYER = c.Integer(5, {"PUMPBACK_INTAKE_TOP_LAYER"});
    m.PUMPBACK_INTAKE_BOTTOM_LAYER = c.Integer(6, {"PUMPBACK_INTAKE_BOTTOM_LAYER"});
  } else {
    // With a device, the branch must be 1 to BRANCH_COUNT and the four layers 1 to LAYER_COUNT; a
    // zero that passes in the other case is refused here.
    m.PUMPBACK_BRANCH = ReadBranch(m, c, 1, {"PUMPBACK_BRANCH"});
    m.PUMPBACK_TOP_LAYER = ReadLayer(m, c, 2, {"PUMPBACK_TOP_LAYER"});
    m.PUMPBACK_BOTTOM_LAYER = ReadLayer(m, c, 3, {"PUMPBACK_BOTTOM_LAYER"});
    m.PUMPBACK_INTAKE_TOP_LAYER = ReadLayer(m, c, 5, {"PUMPBACK_INTAKE_TOP_LAYER"});
    m.PUMPBACK_INTAKE_BOTTOM_LAYER = ReadLayer(m, c, 6, {"PUMPBACK_INTAKE_BOTTOM_LAYER"});
  }
  c.Card(67);
  c.Line();
  // A word other than II, III or IV selects the default printer type.
  m.PRINTER_TYPE = c.Keyword(1, {"PRINTER_TYPE"}, kPrinterWords);

  // The order follows the card numbers, so a card added to one helper has to stay within that
  // helper's range.
  ReadOutputCards(m, c);         // cards 69-122
  ReadConstituentCards(m, c);    // cards 123-140
  ReadKineticCards(m, c);        // cards 141-182
  ReadFileNameCards(m, c);       // cards 183-220
}

}  // namespace rv
