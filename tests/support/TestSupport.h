#pragma once

#include "platform/windows/WindowRuntime.h"

#include <filesystem>
#include <string>
#include <vector>

// Installs a RecordingRuntime behind the gateway for the life of the object
// and resets the gateway's answer variables.
class GatewayRecorder {
public:
    GatewayRecorder();
    ~GatewayRecorder();
    RecordingRuntime& runtime() { return *runtime_; }
    const std::vector<std::string>& log() const { return runtime_->log; }

private:
    RecordingRuntime* runtime_;
};

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
