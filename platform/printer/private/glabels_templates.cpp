/*
 * Turns glabels' XML into paper sizes and sheet templates. As expat meets each element it calls
 * start(), which gathers one template in a pending record, and end(), which moves that record to a
 * list. Once the whole document has parsed, finish() walks the list, resolves templates that
 * borrow another's label and drops those a sheet cannot describe. Paper sizes are wanted first,
 * because a template's paper id is looked up in them.
 */
#include "platform/printer/private/glabels_templates.h"

#include <expat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace kadrix::platform {

namespace {

// Expat passes one array of name, value, name, value, ended by a null name, hence the step of two.
// The value returned is expat's memory, good only during the handler call, so whatever is kept
// must be copied.
const char* attribute(const XML_Char** attributes, const char* name) {
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
        if (std::strcmp(a[0], name) == 0) {
            return a[1];
        }
    }
    return nullptr;
}

// A count of columns or rows as glabels writes it ("4"), 0 for none. One
// past any grid stays past it, for sheet_problem() to refuse, but not so
// far that columns times rows overflows.
int count_of(const XML_Char** attributes, const char* name) {
    // Negative or non-numeric text ends as 0, and 10000 columns by 10000 rows make 100,000,000,
    // which still fits an int.
    constexpr long past_any_grid = 10000;
    const char* text = attribute(attributes, name);
    const long value = text == nullptr ? 0 : std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp(value, 0L, past_any_grid));
}

std::optional<double> length_of(const XML_Char** attributes, const char* name) {
    const char* text = attribute(attributes, name);
    return text == nullptr ? std::nullopt : length_in(text, true);
}

// "Brand" and "12/A" become "brand-12-a". This works byte by byte, so a two-byte UTF-8 letter
// becomes two dashes.
std::string sheet_name(std::string_view brand, std::string_view part) {
    std::string name = std::string(brand) + "-" + std::string(part);
    for (char& c : name) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        c = keep ? c : '-';
    }
    return name;
}

// One template as the parser meets it.
struct Pending {
    std::string brand;
    std::string part;
    std::string equiv;
    std::string description;
    // Unset when the paper is unknown and the template gives no size of its own; finish() then
    // drops it.
    std::optional<std::pair<double, double>> page;
    int rectangles = 0;
    int other_labels = 0;
    int layouts = 0;
    SheetTemplate sheet;
    bool usable = true;
};

class TemplateReader {
public:
    explicit TemplateReader(const PaperSizes& papers) : m_papers(papers) {}

    void start(const char* element, const XML_Char** attributes);
    void end(const char* element);
    std::vector<SheetTemplate> finish();

    PaperSizes paper_sizes;  // what a paper-sizes file holds

private:
    void start_template(const XML_Char** attributes);
    void layout(const XML_Char** attributes);

    const PaperSizes& m_papers;
    std::optional<Pending> m_pending;
    // Kept until the document ends, since a template may be equivalent to one that comes later.
    std::vector<Pending> m_done;
};

void TemplateReader::start(const char* element, const XML_Char** attributes) {
    const std::string_view name = element;
    if (name == "Paper-size") {
        const char* id = attribute(attributes, "id");
        const auto width = length_of(attributes, "width");
        const auto height = length_of(attributes, "height");
        if (id != nullptr && width && height) {
            paper_sizes[id] = {*width, *height};
        }
    } else if (name == "Template") {
        start_template(attributes);
    } else if (!m_pending) {
        return;
    } else if (name == "Label-rectangle") {
        ++m_pending->rectangles;
        const auto width = length_of(attributes, "width");
        const auto height = length_of(attributes, "height");
        // Once false this stays false, so a later complete rectangle cannot rescue the template;
        // the zeros below only fill the fields.
        m_pending->usable = m_pending->usable && width && height;
        m_pending->sheet.label_width_in = width.value_or(0);
        m_pending->sheet.label_height_in = height.value_or(0);
        // A die-cut cannot round a corner further than half the shorter
        // side: a larger radius cuts the same half circles.
        const double half_in = std::min(width.value_or(0), height.value_or(0)) / 2;
        // On a 3 by 1 inch label a radius of 0.8 becomes 0.5; without "round" the corners are
        // square.
        m_pending->sheet.corner_radius_in =
            std::min(length_of(attributes, "round").value_or(0), half_in);
    } else if (name.starts_with("Label-")) {
        // Rectangles were caught above, so this counts the other shapes, one of which is enough to
        // drop the template.
        ++m_pending->other_labels;
    } else if (name == "Layout") {
        layout(attributes);
    }
}

void TemplateReader::start_template(const XML_Char** attributes) {
    Pending pending;
    const char* brand = attribute(attributes, "brand");
    const char* part = attribute(attributes, "part");
    const char* equiv = attribute(attributes, "equiv");
    const char* description = attribute(attributes, "_description");
    if (description == nullptr) {
        description = attribute(attributes, "description");
    }
    pending.brand = brand != nullptr ? brand : "";
    pending.part = part != nullptr ? part : "";
    pending.equiv = equiv != nullptr ? equiv : "";
    pending.description = description != nullptr ? description : "";
    const char* size = attribute(attributes, "size");
    if (size != nullptr) {
        const auto width = length_of(attributes, "width");
        const auto height = length_of(attributes, "height");
        const auto paper = m_papers.find(size);
        // A known paper wins over the width and height written in the template, which serve only
        // for an id the map lacks.
        if (paper != m_papers.end()) {
            pending.page = paper->second;
        } else if (width && height) {
            pending.page = std::pair{*width, *height};
        }
    }
    m_pending = std::move(pending);
}

void TemplateReader::layout(const XML_Char** attributes) {
    SheetTemplate& s = m_pending->sheet;
    ++m_pending->layouts;
    const auto x0 = length_of(attributes, "x0");
    const auto y0 = length_of(attributes, "y0");
    const auto dx = length_of(attributes, "dx");
    const auto dy = length_of(attributes, "dy");
    s.columns = count_of(attributes, "nx");
    s.rows = count_of(attributes, "ny");
    s.left_in = x0.value_or(0);
    s.top_in = y0.value_or(0);
    // A missing step matters only where a second label follows: nx 3 without dx gives -1, a step
    // no real grid has, while nx 1 gives a harmless 0.
    s.across_in = dx.value_or(s.columns > 1 ? -1 : 0);
    s.down_in = dy.value_or(s.rows > 1 ? -1 : 0);
}

void TemplateReader::end(const char* element) {
    if (m_pending && std::string_view(element) == "Template") {
        m_done.push_back(std::move(*m_pending));
        m_pending.reset();
    }
}

std::vector<SheetTemplate> TemplateReader::finish() {
    std::vector<SheetTemplate> sheets;
    for (Pending& p : m_done) {
        if (!p.equiv.empty()) {
            // The match must have no equiv of its own left. Copying it below clears this
            // template's equiv too, so a later template can name this one in turn.
            const auto original = std::find_if(m_done.begin(), m_done.end(), [&](const Pending& o) {
                return o.equiv.empty() && o.brand == p.brand && o.part == p.equiv;
            });
            if (original == m_done.end()) {
                continue;
            }
            // Saved first, because the assignment below overwrites the whole record with the
            // original's label, layout and page.
            const std::string description = p.description;
            const std::string part = p.part;
            p = *original;
            p.part = part;
            p.description = description.empty() ? original->description : description;
        }
        if (!p.usable || p.rectangles != 1 || p.other_labels != 0 || p.layouts != 1 || !p.page ||
            p.brand.empty() || p.part.empty()) {
            continue;
        }
        SheetTemplate sheet = p.sheet;
        sheet.name = sheet_name(p.brand, p.part);
        sheet.description =
            p.brand + " " + p.part + (p.description.empty() ? "" : ", ") + p.description;
        sheet.page_width_in = p.page->first;
        sheet.page_height_in = p.page->second;
        if (!sheet_problem(sheet)) {
            sheets.push_back(std::move(sheet));
        }
    }
    return sheets;
}

// The handlers may already have run for the text before an error, so after false the reader's
// contents must not be used.
bool parse(TemplateReader& reader, std::string_view xml) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        return false;
    }
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(
        parser,
        [](void* self, const XML_Char* element, const XML_Char** attributes) {
            static_cast<TemplateReader*>(self)->start(element, attributes);
        },
        [](void* self, const XML_Char* element) {
            static_cast<TemplateReader*>(self)->end(element);
        });
    // Expat takes the length as an int, so longer text is turned down before the cast. XML_TRUE
    // marks the text as the final piece, which makes an unclosed element an error too.
    const bool whole =
        xml.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
        XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return whole;
}

}  // namespace

PaperSizes read_glabels_paper_sizes(std::string_view xml) {
    const PaperSizes none;
    TemplateReader reader(none);
    // A4 comes to about 8.27 by 11.69 inches. An entry with the same id in the file replaces
    // either size; text that does not parse leaves just these two.
    PaperSizes sizes{{"A4", {210 / 25.4, 297 / 25.4}}, {"US-Letter", {8.5, 11}}};
    if (parse(reader, xml)) {
        for (const auto& [id, size] : reader.paper_sizes) {
            sizes[id] = size;
        }
    }
    return sizes;
}

std::vector<SheetTemplate> read_glabels_templates(std::string_view xml, const PaperSizes& papers) {
    TemplateReader reader(papers);
    if (!parse(reader, xml)) {
        return {};
    }
    return reader.finish();
}

}  // namespace kadrix::platform
