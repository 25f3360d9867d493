#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A window script: one instruction a line, blank lines and lines starting
// with "#" ignored.
//
//   set FIELD=VALUE          select NAME=N | NAME=~TEXT     answer CODE
//   yes | no                 box N                          file PATH
//   preview untick N | pdf PATH | word PATH | print | mail | close
//   expect window CODE | field FIELD=VALUE | message TEXT | file PATH
//   switch NAME              (NAME is a switch control in every window)
//
// Values (after "=", "~", "message ") are taken literally, blanks included.
struct ScriptInstruction {
    enum class Kind {
        Set, Select, Answer, Yes, No, Box, File, Preview,
        ExpectWindow, ExpectField, ExpectMessage, ExpectFile,
    };
    Kind kind;
    int line = 0;       // from 1
    std::string text;   // the line as written
    std::string name;   // field, list, window code, preview action
    std::string value;  // value, text, path, answer code
    int number = 0;     // line to select, box button, page to untick
    bool contains = false; // select NAME=~TEXT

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
