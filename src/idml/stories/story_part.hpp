// Story parts and XML/BackingStory.xml.
#pragma once

#include <string>
#include <string_view>

namespace quib {

class AttributeText;
class XmlWriter;
struct WriterContext;
struct Story;

// "Stories/Story_u{:x}.xml" of one story ("idPkg:Story"). Never fails.
std::string write_story_xml(const WriterContext& context, const Story& story);

// XML/BackingStory.xml ("idPkg:BackingStory"). Never fails.
std::string write_backing_story_xml(const WriterContext& context);

// Opens `element_name` ("Story" or "XmlStory") with the story's attributes
// and leaves it open.
void write_story_element_attributes(const WriterContext& context, XmlWriter& writer,
                                    std::string_view element_name, const Story& story,
                                    const AttributeText& self);

}  // namespace quib
