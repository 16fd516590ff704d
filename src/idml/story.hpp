// Story parts and XML/BackingStory.xml.
#pragma once

#include <string>

namespace quib {

struct WriterContext;
struct Story;

// "Stories/Story_u{:x}.xml" of one story ("idPkg:Story"). Never fails.
std::string write_story_xml(const WriterContext& context, const Story& story);

// XML/BackingStory.xml ("idPkg:BackingStory"). Never fails.
std::string write_backing_story_xml(const WriterContext& context);

}  // namespace quib
