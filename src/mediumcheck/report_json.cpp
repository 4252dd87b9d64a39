// The report as one JSON object, for scripts.
#include "report.h"
#include "actions.h"

#include <stdio.h>

static std::string JsonText(const std::string& text)
{
    std::string utf8 = KUtf8Of1252(text);
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size(); i++) {
        unsigned char c = (unsigned char)utf8[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

static std::string Field(const char* name, const std::string& json)
{
    return JsonText(name) + ": " + json;
}

static std::string Object(const std::vector<std::string>& fields)
{
    std::string out = "{";
    for (size_t i = 0; i < fields.size(); i++)
        out += (i > 0 ? ", " : "") + fields[i];
    return out + "}";
}

static std::string List(const std::vector<std::string>& items, const char* indent)
{
    if (items.empty())
        return "[]";
    std::string out = "[\n";
    for (size_t i = 0; i < items.size(); i++)
        out += std::string(indent) + "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return out + indent + "]";
}

static std::string Bool(bool value)
{
    return value ? "true" : "false";
}

static std::string Lines(const std::vector<int>& lines)
{
    std::string out = "[";
    for (size_t i = 0; i < lines.size(); i++)
        out += (i > 0 ? ", " : "") + Number(lines[i]);
    return out + "]";
}

static std::string ValueJson(const ValueWritten& value)
{
    return Object({Field("key", JsonText(value.key)), Field("name", JsonText(value.name)),
                   Field("text", JsonText(value.text)), Field("expand", Bool(value.expand))});
}

void WriteReportJson()
{
    const Report& r = g_report;
    std::vector<std::string> sections, settings, files, shortcuts, notMade, values, problems, extensions;
    for (size_t i = 0; i < r.sections.size(); i++)
        sections.push_back(Object({Field("name", JsonText(r.sections[i].name)),
                                   Field("line", Number(r.sections[i].line)),
                                   Field("needed", Bool(r.sections[i].needed))}));
    for (size_t i = 0; i < r.settings.size(); i++)
        settings.push_back(Object({Field("section", JsonText(r.settings[i].section)),
                                   Field("key", JsonText(r.settings[i].key)),
                                   Field("value", JsonText(r.settings[i].value)),
                                   Field("line", Number(r.settings[i].line)),
                                   Field("overridden", Lines(r.settings[i].overridden))}));
    for (size_t i = 0; i < r.files.size(); i++) {
        const FileFound& f = r.files[i];
        files.push_back(Object({Field("line", Number(f.line)), Field("key", JsonText(f.key)),
                                Field("source", JsonText(f.source)), Field("found", Bool(f.sourceFound)),
                                Field("size", Number(f.size)), Field("target", JsonText(f.target)),
                                Field("windows", Bool(f.inWindows)), Field("refused", Bool(f.refused)),
                                Field("leftOut", JsonText(f.leftOut))}));
    }
    for (size_t i = 0; i < r.shortcuts.size(); i++) {
        const ShortcutFound& s = r.shortcuts[i];
        shortcuts.push_back(Object({Field("line", Number(s.line)), Field("name", JsonText(s.name)),
                                    Field("link", JsonText(s.link)), Field("twin", JsonText(s.twin)),
                                    Field("target", JsonText(s.target)),
                                    Field("description", JsonText(s.description)),
                                    Field("icon", JsonText(s.icon)), Field("index", Number(s.index))}));
    }
    for (size_t i = 0; i < r.shortcutsNotMade.size(); i++)
        notMade.push_back(Object({Field("line", Number(r.shortcutsNotMade[i].line)),
                                  Field("name", JsonText(r.shortcutsNotMade[i].name))}));
    for (size_t i = 0; i < r.values.size(); i++)
        values.push_back(ValueJson(r.values[i]));
    std::vector<std::string> runValues;
    for (size_t i = 0; i < r.run.values.size(); i++)
        runValues.push_back(ValueJson(r.run.values[i]));
    for (size_t i = 0; i < r.extensions.size(); i++)
        extensions.push_back(JsonText(r.extensions[i]));
    for (size_t i = 0; i < r.problems.size(); i++) {
        const Problem& p = r.problems[i];
        problems.push_back(Object({Field("level", JsonText(p.level == LevelError ? "error" : "warning")),
                                   Field("line", Number(p.line)), Field("code", JsonText(p.code)),
                                   Field("message", JsonText(p.message))}));
    }
    std::string picture = Object({Field("file", JsonText(r.pictureFile)), Field("path", JsonText(r.picturePath)),
                                  Field("readable", Bool(r.pictureReadable)),
                                  Field("width", Number(r.pictureWidth)), Field("height", Number(r.pictureHeight)),
                                  Field("bits", Number(r.pictureBits)), Field("colours", Number(r.pictureColours)),
                                  Field("box", JsonText(r.pictureBox))});
    std::vector<std::string> boxes;
    for (size_t i = 0; i < r.run.boxes.size(); i++) {
        const RunBox& b = r.run.boxes[i];
        boxes.push_back(Object({Field("line", Number(b.line)), Field("caption", JsonText(b.caption)),
                                Field("icon", JsonText(b.icon)), Field("buttons", JsonText(b.buttons)),
                                Field("text", JsonText(b.text))}));
    }
    std::string out = "{\n";
    out += "  " + Field("medium", JsonText(To1252(r.medium))) + ",\n";
    out += "  " + Field("script", JsonText(r.script)) + ",\n";
    out += "  " + Field("windows", JsonText(r.windows)) + ",\n";
    out += "  " + Field("status", Number(ReportStatus())) + ",\n";
    out += "  " + Field("sections", List(sections, "  ")) + ",\n";
    out += "  " + Field("settings", List(settings, "  ")) + ",\n";
    out += "  " + Field("directory", Object({Field("proposed", JsonText(r.proposedDirectory)),
                                            Field("sizeLine", JsonText(r.sizeLine)),
                                            Field("totalSize", Number(r.totalSize))})) + ",\n";
    out += "  " + Field("files", List(files, "  ")) + ",\n";
    out += "  " + Field("record", JsonText(r.record)) + ",\n";
    out += "  " + Field("groupFolder", JsonText(r.groupFolder)) + ",\n";
    out += "  " + Field("shortcuts", List(shortcuts, "  ")) + ",\n";
    out += "  " + Field("shortcutsNotMade", List(notMade, "  ")) + ",\n";
    out += "  " + Field("extensions", List(extensions, "  ")) + ",\n";
    out += "  " + Field("values", List(values, "  ")) + ",\n";
    out += "  " + Field("picture", picture) + ",\n";
    if (r.run.made)
        out += "  " + Field("run", Object({Field("result", JsonText(r.run.result)),
                                           Field("boxes", List(boxes, "    ")),
                                           Field("values", List(runValues, "    "))})) + ",\n";
    out += "  " + Field("problems", List(problems, "  ")) + "\n";
    out += "}\n";
    fputs(out.c_str(), stdout);
}
