// The table writer: a Table element with its Row, Column and Cell children,
// written where the story text anchors the table.
#pragma once

#include <cstdint>
#include <string_view>

namespace quib {

class XmlWriter;
struct ContentWalk;
struct Story;
struct Table;
struct WriterContext;

// Writes the table into the element the caller has open. `owner` is the
// Self id of the story, or of the cell whose text anchors the table.
void write_table(const WriterContext& context, XmlWriter& writer, const Story& story,
                 const Table& table, std::string_view owner);

// The content writer's step at U+0016: the story's table at the position,
// after the pending text. False when no table is anchored there.
bool write_table_at(ContentWalk& walk, std::uint64_t position);

}  // namespace quib
