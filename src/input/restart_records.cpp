#include "input/restart_records.h"

#include <string>
#include <vector>

#include "model/model.h"
#include "platform/diagnostics.h"
#include "platform/free_format.h"

namespace rv {

namespace {

template <class T>
std::span<T> One(T& value) {
  return std::span<T>(&value, 1);
}

template <class T, int N>
std::span<T> All(Indexed<T, N>& values) {
  return std::span<T>(values.Data(), static_cast<std::size_t>(values.Size()));
}

// Records 1 to 12.
void VisitStateRecords(Model& m, RestartItemVisitor& v) {
  const auto scalar = [&v](std::string_view name, auto& value) { v.Item(name, One(value)); };
  const auto array = [&v](std::string_view name, auto& values) { v.Item(name, All(values)); };

  v.BeginRecord(1, "counters");
  scalar("NIT", m.NIT);
  scalar("NV", m.NV);
  scalar("KMIN", m.KMIN);
  scalar("IMIN", m.IMIN);
  scalar("KLIM", m.KLIM);
  scalar("ILIM", m.ILIM);
  array("PROFILE_COUNT", m.PROFILE_COUNT);
  v.EndRecord(1, "counters");

  v.BeginRecord(2, "list positions");
  scalar("DLT_LIST_INDEX", m.DLT_LIST_INDEX);
  array("SNAPSHOT_DATE_INDEX", m.SNAPSHOT_DATE_INDEX);
  scalar("TIME_SERIES_DATE_INDEX", m.TIME_SERIES_DATE_INDEX);
  array("VECTOR_DATE_INDEX", m.VECTOR_DATE_INDEX);
  array("PROFILE_DATE_INDEX", m.PROFILE_DATE_INDEX);
  array("CONTOUR_DATE_INDEX", m.CONTOUR_DATE_INDEX);
  array("SPREADSHEET_DATE_INDEX", m.SPREADSHEET_DATE_INDEX);
  scalar("RESTART_DATE_INDEX", m.RESTART_DATE_INDEX);
  array("SCREEN_DATE_INDEX", m.SCREEN_DATE_INDEX);
  array("FLUX_DATE_INDEX", m.FLUX_DATE_INDEX);
  v.EndRecord(2, "list positions");

  v.BeginRecord(3, "time");
  scalar("JDAY", m.JDAY);
  scalar("CALENDAR_YEAR", m.CALENDAR_YEAR);
  scalar("MODEL_TIME_SECONDS", m.MODEL_TIME_SECONDS);
  array("FLUX_SUM_TIME", m.FLUX_SUM_TIME);
  scalar("DLT", m.DLT);
  scalar("DLTAV", m.DLTAV);
  scalar("DLT_UNCAPPED", m.DLT_UNCAPPED);
  scalar("MINDLT", m.MINDLT);
  scalar("JDMIN", m.JDMIN);
  scalar("DLT_STABLE", m.DLT_STABLE);
  v.EndRecord(3, "time");

  v.BeginRecord(4, "next output dates");
  array("NEXT_SNAPSHOT_DATE", m.NEXT_SNAPSHOT_DATE);
  scalar("NEXT_TIME_SERIES_DAY", m.NEXT_TIME_SERIES_DAY);
  array("NEXT_PROFILE_DATE", m.NEXT_PROFILE_DATE);
  array("NEXT_CONTOUR_DATE", m.NEXT_CONTOUR_DATE);
  array("NEXT_VECTOR_DATE", m.NEXT_VECTOR_DATE);
  scalar("NEXT_RESTART_DAY", m.NEXT_RESTART_DAY);
  array("NEXT_SCREEN_DATE", m.NEXT_SCREEN_DATE);
  array("NEXT_SPREADSHEET_DATE", m.NEXT_SPREADSHEET_DATE);
  array("NEXT_FLUX_DATE", m.NEXT_FLUX_DATE);
  v.EndRecord(4, "next output dates");

  v.BeginRecord(5, "volume sums");
  array("VOL_UPSTREAM_INFLOW", m.VOL_UPSTREAM_INFLOW);
  array("VOL_DOWNSTREAM_OUTFLOW", m.VOL_DOWNSTREAM_OUTFLOW);
  array("VOL_UPSTREAM_HEAD", m.VOL_UPSTREAM_HEAD);
  array("VOL_DOWNSTREAM_HEAD", m.VOL_DOWNSTREAM_HEAD);
  array("VOL_PRECIPITATION", m.VOL_PRECIPITATION);
  array("VOL_TRIBUTARY", m.VOL_TRIBUTARY);
  array("VOL_DISTRIBUTED_TRIBUTARY", m.VOL_DISTRIBUTED_TRIBUTARY);
  array("VOL_WITHDRAWAL", m.VOL_WITHDRAWAL);
  array("VOLEV", m.VOLEV);
  array("VOLSBR", m.VOLSBR);
  array("CMBRT", m.CMBRT);
  array("VOLTR", m.VOLTR);
  array("VOLSR", m.VOLSR);
  v.EndRecord(5, "volume sums");

  v.BeginRecord(6, "heat sums");
  array("HEAT_EVAPORATION", m.HEAT_EVAPORATION);
  array("HEAT_PRECIPITATION", m.HEAT_PRECIPITATION);
  array("HEAT_TRIBUTARY", m.HEAT_TRIBUTARY);
  array("HEAT_DISTRIBUTED_TRIBUTARY", m.HEAT_DISTRIBUTED_TRIBUTARY);
  array("HEAT_WITHDRAWAL", m.HEAT_WITHDRAWAL);
  array("HEAT_UPSTREAM_HEAD", m.HEAT_UPSTREAM_HEAD);
  array("HEAT_DOWNSTREAM_HEAD", m.HEAT_DOWNSTREAM_HEAD);
  array("HEAT_UPSTREAM_INFLOW", m.HEAT_UPSTREAM_INFLOW);
  array("HEAT_DOWNSTREAM_OUTFLOW", m.HEAT_DOWNSTREAM_OUTFLOW);
  array("HEAT_SURFACE_EXCHANGE", m.HEAT_SURFACE_EXCHANGE);
  array("HEAT_SEDIMENT", m.HEAT_SEDIMENT);
  array("HEAT_ICE", m.HEAT_ICE);
  array("ESBR", m.ESBR);
  array("ETBR", m.ETBR);
  array("BRANCH_INITIAL_HEAT", m.BRANCH_INITIAL_HEAT);
  v.EndRecord(6, "heat sums");

  v.BeginRecord(7, "head exchange");
  array("T_VOLUME_UPSTREAM_HEAD", m.T_VOLUME_UPSTREAM_HEAD);
  array("T_VOLUME_DOWNSTREAM_HEAD", m.T_VOLUME_DOWNSTREAM_HEAD);
  array("C_VOLUME_UPSTREAM_HEAD", m.C_VOLUME_UPSTREAM_HEAD);
  array("C_VOLUME_DOWNSTREAM_HEAD", m.C_VOLUME_DOWNSTREAM_HEAD);
  array("VOLUME_UPSTREAM_HEAD", m.VOLUME_UPSTREAM_HEAD);
  array("VOLUME_DOWNSTREAM_HEAD", m.VOLUME_DOWNSTREAM_HEAD);
  v.EndRecord(7, "head exchange");

  v.BeginRecord(8, "surface");
  array("Z", m.Z);
  array("Z_SAVED", m.Z_SAVED);
  array("ELWS", m.ELWS);
  array("SURFACE_LAYER_CENTRE_SPACING_SAVED", m.SURFACE_LAYER_CENTRE_SPACING_SAVED);
  v.EndRecord(8, "surface");

  v.BeginRecord(9, "surface layers");
  array("KT", m.KT);
  array("K_TOP_SEGMENT", m.K_TOP_SEGMENT);
  array("K_TOP_SEGMENT_SAVED", m.K_TOP_SEGMENT_SAVED);
  array("SURFACE_LAYER_WIDTH_SAVED", m.SURFACE_LAYER_WIDTH_SAVED);
  v.EndRecord(9, "surface layers");

  v.BeginRecord(10, "ice");
  array("ICE_COVER", m.ICE_COVER);
  array("ICETH", m.ICETH);
  v.EndRecord(10, "ice");

  v.BeginRecord(11, "flow fields");
  array("U", m.U);
  array("W", m.W);
  array("U_SAVED", m.U_SAVED);
  array("W_SAVED", m.W_SAVED);
  array("AZ", m.AZ);
  array("AZ_SAVED", m.AZ_SAVED);
  v.EndRecord(11, "flow fields");

  v.BeginRecord(12, "temperature and constituents");
  array("T2", m.T2);
  array("T_CURRENT", m.T_CURRENT);
  array("C_NEW", m.C_NEW);
  array("C_CURRENT", m.C_CURRENT);
  array("C_OLD", m.C_OLD);
  array("EPI", m.EPI);
  array("SEDIMENT", m.SEDIMENT);
  array("KINETIC_FLUX_SUM", m.KINETIC_FLUX_SUM);
  array("VIOLATION_COUNT", m.VIOLATION_COUNT);
  array("C_KINETIC_SOURCE_SINK", m.C_KINETIC_SOURCE_SINK);
  v.EndRecord(12, "temperature and constituents");
}

}  // namespace

void VisitRestartRecords(Model& m, RestartItemVisitor& v) {
  VisitStateRecords(m, v);
  VisitCarriedStateRecord(m, v);
}

// The withdrawal-output schedule is not among them: the set-up derives it
// from JDAY by the run's own steps.
void VisitCarriedStateRecord(Model& m, RestartItemVisitor& v) {
  const auto scalar = [&v](std::string_view name, auto& value) { v.Item(name, One(value)); };
  const auto array = [&v](std::string_view name, auto& values) { v.Item(name, All(values)); };

  v.BeginRecord(kCarriedStateRecord, "carried state");
  // The active grid as the grid adjustment left it: current upstream
  // segments, bottoms lowered on sloped branches, the deepest layers the
  // outputs reached.
  array("CUS", m.CUS);
  array("BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT", m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT);
  array("K_BOTTOM", m.K_BOTTOM);
  array("K_BOTTOM_INTERFACE", m.K_BOTTOM_INTERFACE);
  array("SINGLE_LAYER_SEGMENT", m.SINGLE_LAYER_SEGMENT);
  array("WATERBODY_DEEPEST_LAYER", m.WATERBODY_DEEPEST_LAYER);
  // The surface cells as the step left them (the set-up's geometry of a
  // restart forms them anew from Z, not bit for bit as the steps do) and
  // the face thickness and flows that the next step's momentum terms start
  // from.
  array("SURFACE_LAYER_THICKNESS", m.SURFACE_LAYER_THICKNESS);
  array("SURFACE_LAYER_THICKNESS_NEW", m.SURFACE_LAYER_THICKNESS_NEW);
  array("SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE", m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE);
  array("SURFACE_LAYER_AREA", m.SURFACE_LAYER_AREA);
  array("SURFACE_LAYER_AREA_NEW", m.SURFACE_LAYER_AREA_NEW);
  array("SURFACE_LAYER_WIDTH", m.SURFACE_LAYER_WIDTH);
  array("SURFACE_LAYER_VOLUME", m.SURFACE_LAYER_VOLUME);
  array("BHRKT1", m.BHRKT1);
  array("BHRKT1_PREVIOUS", m.BHRKT1_PREVIOUS);
  array("SURFACE_LAYER_CENTRE_SPACING", m.SURFACE_LAYER_CENTRE_SPACING);
  array("DEPTH", m.DEPTH);
  array("DEPTH_LAYER_CENTRE", m.DEPTH_LAYER_CENTRE);
  array("Q", m.Q);
  array("FACE_FORCE_SUM", m.FACE_FORCE_SUM);
  array("VERTICAL_DIFFUSIVITY", m.VERTICAL_DIFFUSIVITY);
  array("HORIZONTAL_DIFFUSIVITY", m.HORIZONTAL_DIFFUSIVITY);
  // The densities of the step's start, which the outlets of the next step
  // draw their layers by before the hydrodynamics forms them anew.
  array("RHO", m.RHO);
  array("SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED",
        m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED);
  // The momentum terms of the shared hydrodynamic field beyond those of
  // record 11.
  array("VERTICAL_SHEAR_SQUARED", m.VERTICAL_SHEAR_SQUARED);
  array("INTERFACE_SHEAR_STRESS", m.INTERFACE_SHEAR_STRESS);
  array("BOUNDARY_FRICTION", m.BOUNDARY_FRICTION);
  array("HORIZONTAL_MOMENTUM_ADVECTION", m.HORIZONTAL_MOMENTUM_ADVECTION);
  array("HORIZONTAL_MOMENTUM_DISPERSION", m.HORIZONTAL_MOMENTUM_DISPERSION);
  array("HORIZONTAL_PRESSURE_GRADIENT", m.HORIZONTAL_PRESSURE_GRADIENT);
  array("VERTICAL_MOMENTUM_ADVECTION", m.VERTICAL_MOMENTUM_ADVECTION);
  array("HORIZONTAL_PRESSURE_GRADIENT_NEW", m.HORIZONTAL_PRESSURE_GRADIENT_NEW);
  array("BOTTOM_SLOPE_GRAVITY", m.BOTTOM_SLOPE_GRAVITY);
  // What the last kinetics update left for the steps between updates: the
  // kinetic fluxes that every step accumulates (the sediment decay among
  // them), the inorganic suspended solids that the densities, the light
  // extinction and a new surface layer use, ...
  array("KINETIC_FLUX", m.KINETIC_FLUX);
  array("INORGANIC_SUSPENDED_SOLIDS", m.INORGANIC_SUSPENDED_SOLIDS);
  // ... the carbonate equilibrium of the last update, whose carbon dioxide
  // the next update's inorganic carbon exchange starts from, ...
  array("PH", m.PH);
  array("CO2", m.CO2);
  array("HCO3", m.HCO3);
  array("CO3", m.CO3);
  // ... and the rate factors of the last update with which the epiphyton
  // grow and die in every step.
  array("OXYGEN_PRESENT_FACTOR", m.OXYGEN_PRESENT_FACTOR);
  array("EPIPHYTON_TEMPERATURE_MULTIPLIER", m.kinetics.EPIPHYTON_TEMPERATURE_MULTIPLIER);
  array("EPIPHYTON_RISING_LIMB", m.kinetics.EPIPHYTON_RISING_LIMB);
  array("EPIPHYTON_FALLING_LIMB", m.kinetics.EPIPHYTON_FALLING_LIMB);
  // The equilibrium temperature and exchange coefficient of the last
  // open-water step of each segment, which the simple ice growth under a
  // cover goes on using.
  array("ET", m.ET);
  array("CSHE", m.CSHE);
  // Epiphyton per cell volume, the integrated form.
  array("EPIPHYTON_PER_VOLUME", m.EPIPHYTON_PER_VOLUME);
  // The reversible outlet: its direction flags, the branch outflow mixture
  // that the next step's generation hands to the lower branch, and the
  // pumped-back water that the outlet's column keeps while the device stands
  // idle.  The branch inflows of the last step stay in force for a branch
  // that the device draws from.
  array("PUMPBACK_DRAWING", m.PUMPBACK_DRAWING);
  array("PUMPBACK_RETURNING", m.PUMPBACK_RETURNING);
  array("PUMPBACK_GENERATING", m.PUMPBACK_GENERATING);
  array("T_BRANCH_OUTFLOW", m.T_BRANCH_OUTFLOW);
  array("C_BRANCH_OUTFLOW", m.C_BRANCH_OUTFLOW);
  array("T_PUMPBACK", m.T_PUMPBACK);
  array("C_PUMPBACK", m.C_PUMPBACK);
  array("QIN", m.QIN);
  array("TIN", m.TIN);
  array("CIN", m.CIN);
  // The unsteady pipe flows.
  array("Q_PIPE_OLD", m.Q_PIPE_OLD);
  array("PIPE_DLT_OLD", m.PIPE_DLT_OLD);
  array("PIPE_DEPTH", m.PIPE_DEPTH);
  array("PIPE_VELOCITY", m.PIPE_VELOCITY);
  array("PIPE_DEPTH_OLD", m.PIPE_DEPTH_OLD);
  array("PIPE_VELOCITY_OLD", m.PIPE_VELOCITY_OLD);
  array("PIPE_MAX_VELOCITY", m.pipes.PIPE_MAX_VELOCITY);
  array("PIPE_FIRST_SUBSTEP", m.pipes.PIPE_FIRST_SUBSTEP);
  array("PIPE_NO_FLOW", m.pipes.PIPE_NO_FLOW);
  // The report state that lasts from one output to the next: the percent
  // errors a snapshot prints again for a branch whose sum is still zero, and
  // the page of the formatted kinetic-flux file.
  scalar("SNAPSHOT_VOLUME_ERROR_FRACTION", m.SNAPSHOT_VOLUME_ERROR_FRACTION);
  scalar("SNAPSHOT_ENERGY_ERROR_FRACTION", m.SNAPSHOT_ENERGY_ERROR_FRACTION);
  scalar("FLUX_PAGE_LINES", m.FLUX_PAGE_LINES);
  scalar("FLUX_TITLE_PENDING", m.FLUX_TITLE_PENDING);
  v.EndRecord(kCarriedStateRecord, "carried state");
}

namespace {

class Writer final : public RestartItemVisitor {
 public:
  explicit Writer(FreeFormatWriter& out) : out_(out) {}
  void BeginRecord(int, std::string_view) override {}
  void Item(std::string_view, std::span<Int> values) override { Put(values); }
  void Item(std::string_view, std::span<Real> values) override { Put(values); }
  void Item(std::string_view, std::span<Logical> values) override { Put(values); }
  void EndRecord(int, std::string_view) override { out_.EndRecord(); }

 private:
  template <class T>
  void Put(std::span<T> values) {
    for (const T& v : values) out_.Add(v);
  }
  FreeFormatWriter& out_;
};

class Reader final : public RestartItemVisitor {
 public:
  Reader(Model& m, FreeFormatReader& in, int unit) : m_(m), in_(in), unit_(unit) {}
  void BeginRecord(int, std::string_view) override { count_ = 0; }
  void Item(std::string_view name, std::span<Int> values) override {
    Read(name, values, &FreeFormatReader::ReadInt);
  }
  void Item(std::string_view name, std::span<Real> values) override {
    Read(name, values, &FreeFormatReader::ReadReal);
  }
  void Item(std::string_view name, std::span<Logical> values) override {
    Read(name, values, &FreeFormatReader::ReadLogical);
  }
  void EndRecord(int record, std::string_view title) override {
    // The record must end with the last value this run needs: anything more
    // on its last line means a file of other dimensions (a record of the
    // file shorter than this run needs takes values of the next record and
    // ends inside one of its lines).
    if (!in_.AtEndOfLine()) {
      Mismatch(record, title,
               "does not hold the " + std::to_string(count_) +
                   " values that the dimension cards of this run give it");
    }
    in_.EndRecord();
    last_record_ = record;
    last_title_ = title;
  }

  // Nothing but blank lines may follow the last record.
  void CheckNothingFollows() {
    for (std::string line; m_.io.ReadLine(unit_, line);) {
      if (line.find_first_not_of(" \t,") != std::string::npos) {
        Mismatch(last_record_, last_title_,
                 "more values follow the last record than the dimension cards of this run "
                 "need");
      }
    }
  }

  // True once the reader has stopped the run for a file of other dimensions.
  bool MismatchFound() const { return mismatch_found_; }

 private:
  template <class T>
  void Read(std::string_view name, std::span<T> values, T (FreeFormatReader::*read)(std::string_view)) {
    for (T& v : values) v = (in_.*read)(name);
    count_ += values.size();
  }

  [[noreturn]] void Mismatch(int record, std::string_view title, const std::string& problem) {
    mismatch_found_ = true;
    StopInputError(m_.io.FileName(unit_), m_.io.LineNumber(unit_),
                   "record " + std::to_string(record) + " (" + std::string(title) + ")",
                   problem + ": the restart file was written by a run with other dimensions");
  }

  Model& m_;
  FreeFormatReader& in_;
  int unit_;
  std::size_t count_ = 0;  // values of the record in hand
  int last_record_ = 0;    // the record read last, and its title
  std::string last_title_;
  bool mismatch_found_ = false;
};

// True when a value follows in the file before its end: the next record is
// there.  The reader then reads on from the same line.
bool ValueFollows(Model& m, int unit) {
  for (std::string line; m.io.ReadLine(unit, line);) {
    if (line.find_first_not_of(" \t,") != std::string::npos) {
      m.io.Backspace(unit);
      return true;
    }
  }
  return false;
}

// Copies the values of the carried-state record between the model and the
// restart work storage, in record order.
class CarriedCopy final : public RestartItemVisitor {
 public:
  CarriedCopy(RestartWork& work, bool to_model) : work_(work), to_model_(to_model) {}
  void BeginRecord(int, std::string_view) override {}
  void EndRecord(int, std::string_view) override {}
  void Item(std::string_view, std::span<Int> values) override {
    Copy(values, work_.CARRIED_INTS, ints_);
  }
  void Item(std::string_view, std::span<Real> values) override {
    Copy(values, work_.CARRIED_REALS, reals_);
  }
  void Item(std::string_view, std::span<Logical> values) override {
    Copy(values, work_.CARRIED_LOGICALS, logicals_);
  }

 private:
  template <class T>
  void Copy(std::span<T> values, std::vector<T>& kept, std::size_t& next) {
    for (T& v : values) {
      if (to_model_) {
        v = kept.at(next++);
      } else {
        kept.push_back(v);
      }
    }
  }
  RestartWork& work_;
  bool to_model_;
  std::size_t ints_ = 0, reals_ = 0, logicals_ = 0;
};

void KeepCarriedState(Model& m) {
  m.restart.CARRIED_INTS.clear();
  m.restart.CARRIED_REALS.clear();
  m.restart.CARRIED_LOGICALS.clear();
  CarriedCopy keep(m.restart, false);
  VisitCarriedStateRecord(m, keep);
  m.restart.CARRIED_STATE_READ = true;
}

}  // namespace

void PutBackCarriedState(Model& m) {
  if (!m.restart.CARRIED_STATE_READ) return;
  CarriedCopy put_back(m.restart, true);
  VisitCarriedStateRecord(m, put_back);
}

void WriteRestartRecords(Model& m, FreeFormatWriter& writer) {
  Writer visitor(writer);
  VisitRestartRecords(m, visitor);
}

void ReadRestartRecords(Model& m, FreeFormatReader& reader, int unit) {
  Reader visitor(m, reader, unit);
  m.restart.CARRIED_STATE_READ = false;
  try {
    VisitStateRecords(m, visitor);
    if (ValueFollows(m, unit)) {
      VisitCarriedStateRecord(m, visitor);
      KeepCarriedState(m);
    }
    visitor.CheckNothingFollows();
  } catch (const RunStop& stop) {
    if (visitor.MismatchFound()) throw;
    // A short record or a value of the wrong kind is most often a file of
    // other dimensions too.
    throw RunStop(stop.Status(), std::string(stop.what()) +
                                     " (a restart file can only be read by a run with the "
                                     "dimension cards of the run that wrote it)");
  }
}

}  // namespace rv
