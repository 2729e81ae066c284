// Creation of the model storage (start-up steps 3 to 8) and the named views
// (step 4).  Each function creates its group of arrays with their final
// extents, zero-filled.
#pragma once

namespace rv {

struct Model;

void CreateStateArrays(Model& m);       // first tables and the 3-D and 4-D state arrays
void SetArrayViews(Model& m);           // named views into the state arrays
void CreateWaterbodyTables(Model& m);   // per-waterbody parameters and file names
void CreateBranchTables(Model& m);      // per-branch, per-segment, per-group and name tables
void CreateGridArrays(Model& m);        // two-dimensional grid arrays and flags
void CreateStructureArrays(Model& m);   // structure, withdrawal and tributary arrays

}  // namespace rv
