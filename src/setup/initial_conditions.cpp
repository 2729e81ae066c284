/*
 * Fills the fields the first time step starts from, one waterbody at a time, and stamps the run's
 * date and time into its title. A cold start sets temperature, constituents, epiphyton, sediment,
 * ice and vertical viscosity; densities and horizontal diffusivities are formed on a restart too.
 * Vertical profiles go first into tables per waterbody, from which the columns are then filled,
 * while longitudinal profiles are read straight into the columns, so the loop order there is also
 * the order of the file. Surface layers, bottom layers, widths and areas must already be set up.
 * The saved copies are taken last.
 */
#include "setup/initial_conditions.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "model/model.h"
#include "platform/card_reader.h"
#include "transport/density.h"

namespace rv {

namespace {

constexpr int kProfileFieldsPerLine = 9;

// Reads one block of an initial-profile file: two lines skipped, then data
// lines of up to nine values after the label, as many as n values need (one
// line when n is 0).  `store`(j, value) receives value j = 1 .. n.
template <class Store>
void ReadProfileBlock(CardReader& card, Int n, const std::string& what, Store&& store) {
  card.SkipHeader();
  Int j = 0;
  do {
    card.NextLine();
    // Stops in mid-line once n values are stored: 20 values take lines of 9, 9 and 2.
    for (int field = 1; field <= kProfileFieldsPerLine && j < n; ++field) {
      ++j;
      store(j, card.Real(field, what + ", value " + std::to_string(j)));
    }
  } while (j < n);
}

// Reads the values of layers `top` .. `bottom` of one profile.
template <class Column>
void ReadLayers(CardReader& card, Int top, Int bottom, const std::string& what, Column&& column) {
  // Value 1 belongs to layer `top`: layers 2 .. 12 make 11 values on two lines, the last going to
  // layer 12.
  ReadProfileBlock(card, bottom - top + 1, what, [&](Int j, Real v) { column(top + j - 1) = v; });
}

std::string OfSegment(const char* quantity, Int i) {
  return std::string(quantity) + " of segment " + std::to_string(i);
}

// The vertical-profile file of waterbody jw: the profiles of layers KT ..
// the waterbody's deepest layer.
void ReadVerticalProfiles(Model& m, Int jw, CardReader& card) {
  const Int kt = m.KT(jw);
  // Reading down to the deepest layer gives every column a value for each of its layers; shallower
  // columns use only the upper part.
  const Int kb = m.WATERBODY_DEEPEST_LAYER(jw);
  if (m.T_INITIAL_VERTICAL_PROFILE(jw)) {
    ReadLayers(card, kt, kb, "temperature profile",
               [&](Int k) -> Real& { return m.T_VERTICAL_PROFILE(k, jw); });
  }
  // Also skips the epiphyton and sediment blocks, not just the constituents.
  if (!m.CONSTITUENTS_ACTIVE) return;
  // Runs over all constituents, active or not, so a flagged inactive one still has its block in
  // this file. The longitudinal file holds blocks for active constituents only.
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) {
    if (!m.C_INITIAL_VERTICAL_PROFILE(jc, jw)) continue;
    ReadLayers(card, kt, kb, "profile of constituent " + std::to_string(jc),
               [&](Int k) -> Real& { return m.C_VERTICAL_PROFILE(k, jc, jw); });
  }
  for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) {
    if (!m.EPIPHYTON_INITIAL_VERTICAL_PROFILE(jw, je)) continue;
    ReadLayers(card, kt, kb, "profile of epiphyton group " + std::to_string(je),
               [&](Int k) -> Real& { return m.EPIPHYTON_VERTICAL_PROFILE(k, jw, je); });
  }
  if (m.SEDIMENT_INITIAL_VERTICAL_PROFILE(jw)) {
    ReadLayers(card, kt, kb, "sediment profile",
               [&](Int k) -> Real& { return m.SEDIMENT_VERTICAL_PROFILE(k, jw); });
  }
}

// The cold-start fields of waterbody jw.  `longitudinal` reads its
// longitudinal-profile file (open when the waterbody has one).
void ColdStartFields(Model& m, Int jw, CardReader& longitudinal) {
  const Int kt = m.KT(jw);
  const Int bs = m.WATERBODY_FIRST_BRANCH(jw);
  const Int be = m.WATERBODY_LAST_BRANCH(jw);
  // Visits every segment of every branch of the waterbody.
  const auto each_segment = [&](auto&& visit) {
    // Starts at CUS, so segments upstream of the current upstream end are not visited.
    for (Int jb = bs; jb <= be; ++jb) {
      for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) visit(jb, i);
    }
  };

  // Temperature.
  each_segment([&](Int, Int i) {
    // Each longitudinal block is as long as its own column, KT down to this segment's bottom
    // layer.
    const Int kb = m.K_BOTTOM(i);
    if (m.T_INITIAL_LONGITUDINAL_PROFILE(jw)) {
      ReadLayers(longitudinal, kt, kb, OfSegment("temperature", i),
                 [&](Int k) -> Real& { return m.T2(k, i); });
    }
    for (Int k = kt; k <= kb; ++k) {
      // Later sources win: a uniform value replaces one read from the longitudinal file, and the
      // vertical profile replaces both. With no option set, T2 keeps what it held.
      if (m.T_INITIAL_UNIFORM(jw)) m.T2(k, i) = m.T_INITIAL(jw);
      if (m.T_INITIAL_VERTICAL_PROFILE(jw)) m.T2(k, i) = m.T_VERTICAL_PROFILE(k, jw);
      m.T_CURRENT(k, i) = m.T2(k, i);
    }
  });

  // Active constituents.
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    each_segment([&](Int, Int i) {
      const Int kb = m.K_BOTTOM(i);
      if (m.C_INITIAL_LONGITUDINAL_PROFILE(jc, jw)) {
        ReadLayers(longitudinal, kt, kb,
                   "constituent " + std::to_string(jc) + " of segment " + std::to_string(i),
                   [&](Int k) -> Real& { return m.C_CURRENT(k, i, jc); });
      }
      for (Int k = kt; k <= kb; ++k) {
        if (m.C_INITIAL_UNIFORM(jc, jw)) m.C_CURRENT(k, i, jc) = m.C_INITIAL(jc, jw);
        if (m.C_INITIAL_VERTICAL_PROFILE(jc, jw)) {
          m.C_CURRENT(k, i, jc) = m.C_VERTICAL_PROFILE(k, jc, jw);
        }
        // All three arrays must start equal, whichever source the value came from.
        m.C_NEW(k, i, jc) = m.C_CURRENT(k, i, jc);
        m.C_OLD(k, i, jc) = m.C_CURRENT(k, i, jc);
      }
    });
  }

  // Epiphyton: branch outermost, then group, then segment.
  for (Int jb = bs; jb <= be; ++jb) {
    // With the branch outermost, the longitudinal file gives all groups of one branch before the
    // next branch, whereas a constituent runs through all branches before the next constituent.
    // Changing the nesting would assign values to the wrong segments.
    for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) {
      if (!m.EPIPHYTON_CALCULATION(jw, je)) continue;
      for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        const Int kb = m.K_BOTTOM(i);
        if (m.EPIPHYTON_INITIAL_LONGITUDINAL_PROFILE(jw, je)) {
          ReadLayers(longitudinal, kt, kb,
                     "epiphyton group " + std::to_string(je) + " of segment " + std::to_string(i),
                     [&](Int k) -> Real& { return m.EPI(k, i, je); });
          // A single-layer segment still reads its whole column, but only the surface layer is
          // converted.
          const Int last = m.SINGLE_LAYER_SEGMENT(i) ? kt : kb;
          for (Int k = kt; k <= last; ++k) {
            m.EPIPHYTON_PER_VOLUME(k, i, je) = EpiphytonPerVolume(m, jw, k, i, je, true);
          }
        } else if (m.EPIPHYTON_INITIAL_UNIFORM(jw, je) ||
                   m.EPIPHYTON_INITIAL_VERTICAL_PROFILE(jw, je)) {
          for (Int k = kt; k <= kb; ++k) {
            // Here the uniform value wins over the vertical profile when both are set, the reverse
            // of temperature, constituents and sediment.
            m.EPI(k, i, je) = m.EPIPHYTON_INITIAL_UNIFORM(jw, je)
                                  ? m.EPIPHYTON_INITIAL(jw, je)
                                  : m.EPIPHYTON_VERTICAL_PROFILE(k, jw, je);
            m.EPIPHYTON_PER_VOLUME(k, i, je) = EpiphytonPerVolume(m, jw, k, i, je, false);
          }
        }
      }
    }
  }

  // Sediment, read per area and held per volume.
  if (m.SEDIMENT_CALCULATION(jw)) {
    each_segment([&](Int, Int i) {
      const Int kb = m.K_BOTTOM(i);
      if (m.SEDIMENT_INITIAL_LONGITUDINAL_PROFILE(jw)) {
        ReadLayers(longitudinal, kt, kb, OfSegment("sediment", i),
                   [&](Int k) -> Real& { return m.SEDIMENT(k, i); });
      }
      for (Int k = kt; k <= kb; ++k) {
        if (m.SEDIMENT_INITIAL_UNIFORM(jw)) m.SEDIMENT(k, i) = m.SEDIMENT_INITIAL(jw);
        if (m.SEDIMENT_INITIAL_VERTICAL_PROFILE(jw)) {
          m.SEDIMENT(k, i) = m.SEDIMENT_VERTICAL_PROFILE(k, jw);
        }
      }
      // The surface layer is divided by its actual thickness, the layers below by their full
      // height: 10 per m2 becomes 20 per m3 in a surface layer 0.5 m thick, but 5 in a layer of 2
      // m.
      m.SEDIMENT(kt, i) = m.SEDIMENT(kt, i) / m.SURFACE_LAYER_THICKNESS(i);
      for (Int k = kt + 1; k <= kb; ++k)
        m.SEDIMENT(k, i) = m.SEDIMENT(k, i) / m.LAYER_HEIGHT(k, jw);
    });
    // Scales every layer of the whole segment range from the first branch to the last, including
    // columns between branches and layers outside the active ones. Each segment is passed once, so
    // the factor is applied once.
    for (Int i = m.BRANCH_UPSTREAM_SEGMENT(bs); i <= m.BRANCH_DOWNSTREAM_SEGMENT(be); ++i) {
      for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
        m.SEDIMENT(k, i) = m.SEDIMENT(k, i) * m.SEDIMENT_INITIAL_FACTOR(jw);
      }
    }
  }

  // Initial heat and constituent mass of every branch.
  each_segment([&](Int jb, Int i) {
    // Has to follow the loops above, because it reads the finished T_CURRENT and C_CURRENT. Heat
    // is added only when the energy balance is on, constituent mass regardless.
    if (m.ENERGY_BALANCE(jw)) {
      AddColumnContent(m, kt, i, m.SURFACE_LAYER_AREA, m.BRANCH_INITIAL_HEAT(jb),
                       [&](Int k) { return m.T_CURRENT(k, i); });
    }
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      AddColumnContent(m, kt, i, m.SURFACE_LAYER_AREA, m.CMBRT(jc, jb),
                       [&](Int k) { return m.C_CURRENT(k, i, jc); });
    }
  });

  // Ice.
  if (m.ICE_CALCULATION(jw)) {
    each_segment([&](Int, Int i) {
      m.ICETH(i) = m.ICETH_INITIAL(jw);
      // Zero initial thickness means no ice cover.
      m.ICE_COVER(i) = m.ICETH(i) > 0.0;
    });
  }

  // Vertical eddy viscosity, m2/s, with the boundary columns of head
  // boundaries; none across a barrier.
  for (Int jb = bs; jb <= be; ++jb) {
    // For a branch with CUS = 2 and downstream segment 10, columns 2 .. 9 are set without head
    // boundaries and 1 .. 10 with one at both ends.
    const Int first = m.UPSTREAM_HEAD_BOUNDARY(jb) ? m.CUS(jb) - 1 : m.CUS(jb);
    const Int last = m.DOWNSTREAM_HEAD_BOUNDARY(jb) ? m.BRANCH_DOWNSTREAM_SEGMENT(jb)
                                                    : m.BRANCH_DOWNSTREAM_SEGMENT(jb) - 1;
    for (Int i = first; i <= last; ++i) {
      for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(i) - 1; ++k) {
        m.AZ(k, i) = m.BARRIER_CELL(k, i) ? 0.0 : 1.4E-6;
      }
    }
  }
}

// Densities and horizontal diffusivities of waterbody jw (every start).
void DensitiesAndDiffusivities(Model& m, Int jw) {
  const Int kt = m.KT(jw);
  for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
    const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
    for (Int i = m.CUS(jb); i <= ds; ++i) {
      for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
        if (m.SUSPENDED_SOLIDS_COUNT >= 1) {
          Real solids = 0.0;
          for (Int j = 1; j <= m.SUSPENDED_SOLIDS_COUNT; ++j) solids += m.SUSPENDED_SOLIDS(k, i, j);
          // Adds to what the array already holds, so a second pass over the same waterbody would
          // count the solids twice. The sum must be complete before the density below uses it.
          m.INORGANIC_SUSPENDED_SOLIDS(k, i) += solids;
        }
        // Negative concentrations count as zero in the density only; the stored values are not
        // altered.
        m.RHO(k, i) = WaterDensity(m, m.T_CURRENT(k, i), std::max(m.DISSOLVED_SOLIDS(k, i), 0.0),
                                   std::max(m.INORGANIC_SUSPENDED_SOLIDS(k, i), 0.0));
      }
    }
    // Ends one segment short of the downstream end, with or without a head boundary there, and
    // includes the interface's bottom layer, which the viscosity loop leaves out.
    for (Int i = m.CUS(jb); i <= ds - 1; ++i) {
      for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
        m.HORIZONTAL_DIFFUSIVITY(k, i) =
            m.BARRIER_CELL(k, i) ? 0.0 : m.HORIZONTAL_DIFFUSIVITY_COEFFICIENT(jw);
      }
    }
  }
}

}  // namespace

// Turns epiphyton per bed area into a concentration: the wetted bed per metre of length (two side
// walls plus the step in width to the layer below) times EPI, over the cell's cross-section. With
// widths 100 and 90 m, height 2 m, area 200 m2 and EPI 5, that is (10 + 4) * 5 / 200 = 0.35. The
// bottom cell has no layer below, so its full width counts: (4 + 100) * 5 / 200 = 2.6.
Real EpiphytonPerVolume(const Model& m, Int jw, Int k, Int i, Int je, bool from_longitudinal) {
  const Int kt = m.KT(jw);
  const Int kb = m.K_BOTTOM(i);
  const Int ks = m.K_TOP_SEGMENT(i);
  const Real h1 = m.SURFACE_LAYER_THICKNESS(i);
  const Real epi = m.EPI(k, i, je);
  // Tested before the bottom layer, so a column with KT equal to its bottom layer takes a surface
  // formula. The surface cell uses its actual thickness and the width at K_TOP_SEGMENT, where the
  // water surface lies.
  if (k == kt) {
    // In a single-layer segment the full width counts as bed, but only for values from the
    // longitudinal file; the other sources use the formula below.
    if (from_longitudinal && m.SINGLE_LAYER_SEGMENT(i)) {
      return (2.0 * h1 + m.WIDTH(ks, i)) * epi / m.SURFACE_LAYER_AREA(i);
    }
    return (m.WIDTH(ks, i) - m.WIDTH(kt + 1, i) + 2.0 * h1) * epi / m.SURFACE_LAYER_AREA(i);
  }
  if (k == kb) return (2.0 * m.LAYER_HEIGHT(kb, jw) + m.WIDTH(kb, i)) * epi / m.CELL_AREA(kb, i);
  return (m.WIDTH(k, i) - m.WIDTH(k + 1, i) + 2.0 * m.LAYER_HEIGHT(k, jw)) * epi /
         m.CELL_AREA(k, i);
}

void StampRun(Model& m) {
  // The clock is read once, so the date and time texts belong to the same instant.
  StampRun(m, WallClockNow());
}

void StampRun(Model& m, const WallClock& now) {
  // Two literals, because a hex escape takes every hex digit that follows and would swallow the C.
  m.DEGREE_TEXT =
      "\xF8"
      "C";
  m.ESC_CHAR = "\x1B";
  m.RUN_DATE_TEXT = DateText(now);
  m.RUN_TIME_TEXT = TimeText(now);
  if (m.WATERBODY_COUNT < 1) return;
  // Built from the two texts set above, so it must come after them.
  m.TITLE(11) = std::string(m.RESTART_IN ? "Model restarted at " : "Model run at ") +
                TimeOnDate(m.RUN_TIME_TEXT.View(), m.RUN_DATE_TEXT.View());
}

void SetInitialConditions(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    // Shared state: both values are left at the last waterbody when the loop ends.
    m.CURRENT_WATERBODY = jw;
    m.CURRENT_SURFACE_LAYER = m.KT(jw);
    const int vertical_unit = m.INITIAL_VERTICAL_PROFILE_UNIT(jw);
    const int longitudinal_unit = m.INITIAL_LONGITUDINAL_PROFILE_UNIT(jw);
    if (m.VERTICAL_PROFILE_FILE(jw)) {
      m.io.OpenExisting(vertical_unit, m.INITIAL_VERTICAL_PROFILE_FILE(jw).View());
      CardReader card(m.io, vertical_unit);
      card.SkipLines(1);
      ReadVerticalProfiles(m, jw, card);
    }
    // One reader serves the whole waterbody, since its fields follow one another in the file. It
    // is made before the file is opened and read only if the waterbody has one.
    CardReader longitudinal(m.io, longitudinal_unit);
    if (m.LONGITUDINAL_PROFILE_FILE(jw)) {
      m.io.OpenExisting(longitudinal_unit, m.INITIAL_LONGITUDINAL_PROFILE_FILE(jw).View());
      longitudinal.SkipLines(1);
    }
    if (!m.RESTART_IN) {
      ColdStartFields(m, jw, longitudinal);
    }
    // After the cold start, because the density needs the temperatures set there.
    DensitiesAndDiffusivities(m, jw);
    if (m.VERTICAL_PROFILE_FILE(jw)) m.io.Close(vertical_unit);
    if (m.LONGITUDINAL_PROFILE_FILE(jw)) m.io.Close(longitudinal_unit);
  }

  // Surface-layer thickness at the downstream face of every segment, as the
  // end of each step forms it, so that the first step's surface friction and
  // slope gravity see the initial surface.
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
      // Begins at the boundary column upstream of the branch. Thicknesses of 1.0 and 2.0 m in
      // neighbouring columns give 1.5 m at the face between them.
      for (Int i = m.CUS(jb) - 1; i <= id; ++i) {
        m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(i) =
            0.5 * (m.SURFACE_LAYER_THICKNESS(i) + m.SURFACE_LAYER_THICKNESS(i + 1));
      }
      // The last boundary column has no neighbour within the branch and takes its own thickness.
      m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(id + 1) = m.SURFACE_LAYER_THICKNESS(id + 1);
    }
  }

  // The state a repeated time step starts from.
  CopyWhole(m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE,
            m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED);
  // Whatever sets one of these fields must run before the copies, or a repeated first step would
  // start from an older value.
  CopyWhole(m.Z, m.Z_SAVED);
  CopyWhole(m.U, m.U_SAVED);
  CopyWhole(m.W, m.W_SAVED);
  CopyWhole(m.AZ, m.AZ_SAVED);
  CopyWhole(m.K_TOP_SEGMENT, m.K_TOP_SEGMENT_SAVED);
  CopyWhole(m.SURFACE_LAYER_WIDTH, m.SURFACE_LAYER_WIDTH_SAVED);
  CopyWhole(m.SURFACE_LAYER_CENTRE_SPACING, m.SURFACE_LAYER_CENTRE_SPACING_SAVED);
}

}  // namespace rv
