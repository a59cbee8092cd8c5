// An OpenDocument spreadsheet written as the format has it: a zip (minizip)
// whose first part is the uncompressed mimetype, a manifest, the settings
// that freeze the header row, and content.xml. A column's width comes
// before its rows in content.xml, so each sheet's rows wait in a memory
// file until the export has seen every value; then the zip is made in
// another memory file and its bytes go through `put`.
#include <minizip/zip.h>

#include <algorithm>
#include <stdexcept>

#include "tools/records/memory_file.h"
#include "tools/records/table_writer.h"

namespace kadrix::records {

namespace {

// Written to the zip byte for byte, hence no line end. The manifest's entry for "/" names the same
// type, and the two have to agree.
constexpr std::string_view mimetype = "application/vnd.oasis.opendocument.spreadsheet";

// Lists the parts that finish() puts into the zip, apart from the mimetype and the manifest
// itself. A new part needs an entry here too.
constexpr std::string_view manifest =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
 <manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="settings.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
)";

// Ends inside the open automatic-styles element: write_content() adds the column styles and then
// closes it. The names "cell" and "header" are the ones append_row() is given. Both use the text
// data style, so that a spreadsheet program keeps a value such as 007 as it is typed.
constexpr std::string_view content_head =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2">
<office:automatic-styles>
<number:text-style style:name="text"><number:text-content/></number:text-style>
<style:style style:name="cell" style:family="table-cell" style:data-style-name="text"/>
<style:style style:name="header" style:family="table-cell" style:data-style-name="text"><style:text-properties fo:font-weight="bold"/></style:style>
)";

// XML text: the markup characters escaped, and blanks that XML readers
// would fold (at either end, or more than one) written as <text:s/>.
void append_text(std::string& out, std::string_view text) {
    // The loop head does not advance i: a run of blanks moves it to the run's end, any other byte
    // by one.
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            const std::size_t end = std::min(text.find_first_not_of(' ', i), text.size());
            std::size_t run = end - i;
            // Between other characters the first blank can stay plain and only the rest needs the
            // element: three blanks in "a   b" become one blank and a count of 2. At either end of
            // the value the whole run goes into the element, as does a value of blanks only.
            if (i != 0 && end != text.size()) {
                out += ' ';
                --run;
            }
            if (run == 1) {
                out += "<text:s/>";
            } else if (run > 1) {
                out += "<text:s text:c=\"" + std::to_string(run) + "\"/>";
            }
            i = end;
            continue;
        }
        const char c = text[i++];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            out += "&quot;";
        } else {
            // Bytes of a UTF-8 sequence pass through unchanged, as the characters tested above are
            // all ASCII.
            out += c;
        }
    }
}

// For attribute values in double quotes, where the text:s element of append_text() cannot stand;
// blanks are left as they are.
std::string attribute(std::string_view text) {
    std::string out;
    for (const char c : text) {
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '"' ? "&quot;" : std::string(1, c);
    }
    return out;
}

// Empty values are counted and written only when a filled one follows. "a", "", "", "b", "" gives
// a cell, one empty cell repeated twice and a cell; the last empty value is left out. A row with
// nothing in it is still written, so that the rows below keep their place.
void append_row(std::string& out, const std::vector<std::string>& values, const char* style) {
    out += "<table:table-row>";
    std::size_t empty = 0;
    const auto flush_empty = [&] {
        if (empty == 1) {
            out += "<table:table-cell/>";
        } else if (empty > 1) {
            out += "<table:table-cell table:number-columns-repeated=\"" + std::to_string(empty) +
                   "\"/>";
        }
        empty = 0;
    };
    for (const auto& value : values) {
        if (value.empty()) {
            ++empty;
            continue;
        }
        flush_empty();
        out += "<table:table-cell table:style-name=\"";
        out += style;
        out += "\" office:value-type=\"string\"><text:p>";
        append_text(out, value);
        out += "</text:p></table:table-cell>";
    }
    out += "</table:table-row>\n";
}

std::string settings_of(const std::vector<TableSheet>& sheets) {
    std::string xml =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-settings xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" office:version="1.2"><office:settings><config:config-item-set config:name="ooo:view-settings"><config:config-item-map-indexed config:name="Views"><config:config-item-map-entry><config:config-item config:name="ViewId" config:type="string">view1</config:config-item><config:config-item-map-named config:name="Tables">)";
    for (const auto& sheet : sheets) {
        // The entry belongs to the table of the same name in content.xml, so both places pass the
        // name through attribute().
        xml += "<config:config-item-map-entry config:name=\"" + attribute(sheet.name) +
               "\"><config:config-item config:name=\"VerticalSplitMode\" "
               "config:type=\"short\">2</config:config-item><config:config-item "
               "config:name=\"VerticalSplitPosition\" config:type=\"int\">1</config:config-item>"
               "<config:config-item config:name=\"ActiveSplitRange\" "
               "config:type=\"short\">2</config:config-item><config:config-item "
               "config:name=\"PositionBottom\" config:type=\"int\">1</config:config-item>"
               "</config:config-item-map-entry>";
    }
    xml +=
        "</config:config-item-map-named></config:config-item-map-entry></"
        "config:config-item-map-indexed></config:config-item-set></office:settings></"
        "office:document-settings>\n";
    return xml;
}

// One sheet while the export runs. Its rows are the bytes in `rows` followed by those in `buffer`,
// in that order.
struct SheetRowsFile {
    TableSheet sheet;
    MemoryFile rows;
    // For each column, the most characters seen in its name or in a value; the column's width is
    // worked out from it.
    std::vector<std::size_t> widths;
    std::string buffer;
};

// One part of the zip, written in pieces.
class ZipOutput {
public:
    explicit ZipOutput(const std::string& path)
        : m_zip(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {
        if (m_zip == nullptr) {
            throw std::runtime_error("the spreadsheet's zip cannot be made");
        }
    }
    // Closes the zip when an exception came before close(). The result is dropped, since a
    // destructor must not throw.
    ~ZipOutput() {
        if (m_zip != nullptr) {
            zipClose(m_zip, nullptr);
        }
    }
    ZipOutput(const ZipOutput&) = delete;
    ZipOutput& operator=(const ZipOutput&) = delete;

    // Parts are written one after the other: begin(), one or more write(), end(). Method 0 stores
    // the bytes as they are, which the format asks for in the mimetype part.
    void begin(const char* name, bool compressed) {
        zip_fileinfo info{};
        check(zipOpenNewFileInZip64(m_zip, name, &info, nullptr, 0, nullptr, 0, nullptr,
                                    compressed ? Z_DEFLATED : 0,
                                    compressed ? Z_DEFAULT_COMPRESSION : 0, 0));
    }
    // minizip takes the length as an unsigned, so a single piece must stay below 4 GiB. Rows come
    // in blocks of at most 64 KiB.
    void write(std::string_view bytes) {
        check(zipWriteInFileInZip(m_zip, bytes.data(), static_cast<unsigned>(bytes.size())));
    }
    void end() { check(zipCloseFileInZip(m_zip)); }
    void close() {
        // The handle is given up before the call, so that the destructor does not close it a
        // second time when check() throws. zipClose writes the zip's directory, so its result
        // counts as much as that of a write.
        const int result = zipClose(std::exchange(m_zip, nullptr), nullptr);
        check(result);
    }

private:
    static void check(int result) {
        if (result != ZIP_OK) {
            throw std::runtime_error("the spreadsheet's zip cannot be written");
        }
    }
    zipFile m_zip;
};

class OdsTableWriter : public TableWriter {
public:
    OdsTableWriter(std::vector<TableSheet> sheets, PutBytes put) : m_put(std::move(put)) {
        for (auto& sheet : sheets) {
            auto s = std::make_unique<SheetRowsFile>();
            for (const auto& column : sheet.columns) {
                // The names are measured before the sheet is moved from below. They set the least
                // width, so a column without values still shows its heading.
                s->widths.push_back(characters_in(column.name));
            }
            s->sheet = std::move(sheet);
            m_sheets.push_back(std::move(s));
        }
    }

    void add_row(std::size_t index, const std::vector<std::string>& values) override {
        SheetRowsFile& s = *m_sheets[index];
        for (std::size_t c = 0; c < values.size(); ++c) {
            // Neither `index` nor the number of values is checked: a row may hold at most as many
            // values as its sheet has columns, in the columns' order.
            s.widths[c] = std::max(s.widths[c], characters_in(values[c]));
        }
        append_row(s.buffer, values, "cell");
        // Rows go to the memory file in pieces of about 64 KiB instead of one system call for each
        // row. What is left in the buffer at the end is added by write_content().
        if (s.buffer.size() >= std::size_t{64} * 1024) {
            s.rows.append(s.buffer);
            s.buffer.clear();
        }
    }

    void finish() override {
        MemoryFile archive;
        {
            ZipOutput zip(archive.path());
            zip.begin("mimetype", false);
            zip.write(mimetype);
            zip.end();
            zip.begin("META-INF/manifest.xml", true);
            zip.write(manifest);
            zip.end();
            zip.begin("settings.xml", true);
            zip.write(settings_of(sheets()));
            zip.end();
            zip.begin("content.xml", true);
            write_content(zip);
            zip.end();
            // The zip has to be complete before its bytes are read: the directory at its end is
            // written only now. As `put` gets nothing earlier, an error while the zip is made
            // leaves the output without half a spreadsheet.
            zip.close();
        }
        archive.read_all(m_put);
    }

private:
    std::vector<TableSheet> sheets() const {
        std::vector<TableSheet> out;
        for (const auto& s : m_sheets) {
            out.push_back(s->sheet);
        }
        return out;
    }

    void write_content(ZipOutput& zip) {
        std::string xml(content_head);
        // A column style for each sheet's column: a character is about
        // 0.09 inch in the default font, with a margin.
        for (std::size_t i = 0; i < m_sheets.size(); ++i) {
            for (std::size_t c = 0; c < m_sheets[i]->widths.size(); ++c) {
                // Ten characters give 0.2 + 0.09 * 10 = 1.1 inches.
                const double inches = 0.2 + 0.09 * static_cast<double>(m_sheets[i]->widths[c]);
                // The style name is made of the sheet's and the column's index, so "co0_2" is the
                // third column of the first sheet. The table-column elements below build the same
                // name, and the two must change together.
                xml += "<style:style style:name=\"co" + std::to_string(i) + "_" +
                       std::to_string(c) +
                       "\" style:family=\"table-column\"><style:table-column-properties "
                       "style:column-width=\"" +
                       std::to_string(inches) + "in\"/></style:style>\n";
            }
        }
        xml += "</office:automatic-styles>\n<office:body><office:spreadsheet>\n";
        for (std::size_t i = 0; i < m_sheets.size(); ++i) {
            SheetRowsFile& s = *m_sheets[i];
            xml += "<table:table table:name=\"" + attribute(s.sheet.name) + "\">\n";
            for (std::size_t c = 0; c < s.widths.size(); ++c) {
                // The default style makes the empty cells of the column text as well, so that a
                // value typed into one later is not turned into a number or a date.
                xml += "<table:table-column table:style-name=\"co" + std::to_string(i) + "_" +
                       std::to_string(c) + "\" table:default-cell-style-name=\"cell\"/>\n";
            }
            std::vector<std::string> header;
            for (const auto& column : s.sheet.columns) {
                header.push_back(column.name);
            }
            append_row(xml, header, "header");
            // What has gathered in `xml` must be in the zip before the rows, which go there
            // directly from the memory file. For the first sheet this includes the styles.
            zip.write(xml);
            xml.clear();
            // The last rows are still in the buffer; they have to join the file before it is read.
            s.rows.append(s.buffer);
            s.buffer.clear();
            s.rows.read_all([&](std::string_view block) { zip.write(block); });
            xml += "</table:table>\n";
        }
        xml += "</office:spreadsheet></office:body></office:document-content>\n";
        zip.write(xml);
    }

    PutBytes m_put;
    std::vector<std::unique_ptr<SheetRowsFile>> m_sheets;
};

}  // namespace

std::unique_ptr<TableWriter> ods_writer(std::vector<TableSheet> sheets, PutBytes put) {
    return std::make_unique<OdsTableWriter>(std::move(sheets), std::move(put));
}

}  // namespace kadrix::records
