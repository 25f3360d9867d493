#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A window script: one instruction a line, blank lines and lines starting
// with "#" ignored.
//
//   set FIELD=VALUE          select NAME=N | NAME=~TEXT     answer CODE
//   set TABLE,ROW,COL=VALUE  select NAME=N,M,... | NAME=* | NAME=
//   delete TABLE,ROW         yes | no                       box N
//   file PATH                folder PATH
//   preview untick N | pdf PATH | word PATH | print | mail | close
//   expect window CODE | field FIELD=VALUE | message TEXT | file PATH
//   expect lines NAME=N | line NAME,N=TEXT | line NAME,N=~TEXT
//   switch NAME              (NAME is a switch control in every window)
//
// Values (after "=", "~", "message ") are taken literally, blanks included.
struct ScriptInstruction {
    // clang-format off
    enum class Kind {
        Set, Select, SetCell, Delete, Answer, Yes, No, Box, File, Folder, Preview,
        ExpectWindow, ExpectField, ExpectMessage, ExpectFile, ExpectLines, ExpectLine,
    };
    // clang-format on
    Kind kind;
    int line = 0; // from 1
    std::string text; // the line as written
    std::string name; // field, list, table, window code, preview action
    std::string value; // value, text, path, answer code
    int number = 0; // line to select or check, row, box button, page to untick, line count
    bool contains = false; // select NAME=~TEXT, expect line NAME,N=~TEXT
    // select: several lines (numbers), all of them, or none (neither).
    std::vector<int> numbers;
    bool all = false;
    bool several = false;
    std::string column; // set TABLE,ROW,COL: a column name or number from 1

    bool isExpect() const { return kind >= Kind::ExpectWindow; }
};

struct WindowScript {
    std::filesystem::path file; // paths in the script are relative to its folder
    std::vector<ScriptInstruction> instructions;
    std::vector<std::string> switches;

    std::filesystem::path resolve(const std::string& path) const;
};

// Raise WindowRuntimeStop naming the line of an instruction that cannot be read.
WindowScript parseWindowScript(std::string_view text, const std::filesystem::path& file);
WindowScript readWindowScript(const std::filesystem::path& file);

// "script.txt, ligne 4 (answer TF0)": how messages name an instruction.
std::string describeInstruction(const WindowScript& script, const ScriptInstruction& instruction);
