// Rules shared by every reader of fixed-column input (the control file, the
// bathymetry, "graph.npt", the profile files and the boundary series): what
// a line may hold and how the text of one field becomes a number.
//
// A tab is refused: its width depends on the editor that wrote it (8 columns
// in a terminal, 4 or 2 in many editors, a field separator in a spreadsheet
// export), so no column count of it is what every author meant, and a value
// after it would be read from other columns than the eye sees.
//
// A number field may hold blanks before and after its number and anywhere
// from its exponent letter on ("  1.5 E 3" reads 1500); blanks between the
// characters of the mantissa ("  12 5.0", or a value shifted so that a digit
// of it stands in the next field) are refused, since they mean two values or
// a value in the wrong columns.  A blank between a sign and the digits is a
// blank before the number ("- 12.5" reads -12.5).
#pragma once

#include <string>
#include <string_view>

#include "platform/number_text.h"

namespace rv {

// Column (from 1) of the first tab of a line; 0 when it holds none.
std::size_t TabColumn(std::string_view line);

// Stops the run (status 2) naming the file, the line and the column of the
// first tab when the line holds one.
void RefuseTabs(std::string_view file, long line_number, std::string_view line);

// The characters of a number field without the blanks the rules above
// allow, appended to `packed` (cleared first).  kSplitDigits when blanks
// stand inside the mantissa; kOk otherwise (the text is then parsed).
NumberText PackNumberField(std::string_view field, std::string& packed);

}  // namespace rv
