#pragma once
// How a value reads in a cell of each column kind. Text fields hold bytes in their column's
// character set (NONE, read as Windows-1252, when no column said); money
// uses the system's currency format; a check box reads "Yes" or "No" wherever its state is
// written as text (copy, filter list, tooltips).

#include <QDate>
#include <QString>

#include "data/character_set.h"
#include "data/value.h"
#include "grid/grid_types.h"

namespace mirolet::grid {

QString CellText(const data::Value& value, ColumnKind kind,
                 const data::CharacterSet& set = data::NoCharacterSet());

// A check box is ticked for true (and for a non-zero number); empty is clear.
bool IsTicked(const data::Value& value);

QDate ToQDate(data::Date date);
data::Date FromQDate(const QDate& date);

}  // namespace mirolet::grid
