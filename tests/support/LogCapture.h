/*
 * Attaches an extra sink to spdlog's default logger for an object's lifetime and keeps the
 * messages it receives in memory. Logging calls append to a list that the query methods read under
 * the same mutex. Construction and destruction each look up the default logger, so it must not be
 * replaced in between.
 */
#pragma once
// Collects what the game logs while it is alive, so tests can check that a warning was (or was not)
// written.
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class LogCapture {
public:
    struct Line {
        spdlog::level::level_enum level;
        std::string text;
    };

    LogCapture() : _sink(std::make_shared<Sink>()), _previousLevel(spdlog::default_logger()->level()) {
        spdlog::default_logger()->sinks().push_back(_sink);
        // The logger drops anything below info before it reaches the sink, so counting debug lines
        // gives 0.
        spdlog::default_logger()->set_level(spdlog::level::info);
    }
    ~LogCapture() {
        auto& sinks = spdlog::default_logger()->sinks();
        // Compares pointers, so only this capture's sink is removed and the others stay attached.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), _sink), sinks.end());
        spdlog::default_logger()->set_level(_previousLevel);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines at this level that contain the text.
    int Count(spdlog::level::level_enum level, std::string_view text) const {
        std::lock_guard lock(_sink->linesMutex);
        return static_cast<int>(std::count_if(_sink->lines.begin(), _sink->lines.end(), [&](const Line& l) {
            return l.level == level && l.text.find(text) != std::string::npos;
        }));
    }
    // The empty default matches at position 0 of every line, so it counts all warnings; errors are
    // left out because levels must be equal.
    int Warnings(std::string_view text = "") const { return Count(spdlog::level::warn, text); }
    int Errors(std::string_view text = "") const { return Count(spdlog::level::err, text); }
    // Every line's text, in order.
    std::vector<std::string> Texts() const {
        std::lock_guard lock(_sink->linesMutex);
        std::vector<std::string> texts;
        for (const Line& l : _sink->lines) texts.push_back(l.text);
        return texts;
    }
    void Clear() {
        std::lock_guard lock(_sink->linesMutex);
        _sink->lines.clear();
    }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        // The base class's mutex is protected, so readers outside the sink need this one.
        std::mutex linesMutex;
        std::vector<Line> lines;

    protected:
        void sink_it_(const spdlog::details::log_msg& msg) override {
            std::lock_guard lock(linesMutex);
            // The payload is a view into the logger's buffer, so the text is copied to outlast
            // this call.
            lines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
        }
        void flush_() override {}
    };

    std::shared_ptr<Sink> _sink;
    spdlog::level::level_enum _previousLevel;
};

}  // namespace testing_support
