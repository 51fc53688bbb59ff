/*
 * Looks up description texts for coded values in a profile file that is loaded lazily on the first
 * lookup and then kept. DescribeValue and DescribeBit each build a key, empty their own buffer and
 * fill it through Lookup. SetDescriptionFile and ForgetDescriptions clear the loaded flag, so the
 * next lookup reads the file again. Each result lives in a process-wide buffer that the next call
 * of the same function overwrites.
 */
#include "tabulo/describe.h"

#include <cstdio>

#include "physmem/profile.h"
#include "tabulo/trace.h"

namespace tabulo {

namespace {

// The two result buffers are separate, so a DescribeValue result survives a later DescribeBit
// call.
struct Descriptions {
    std::string path;
    bool loaded = false;
    physmem::Profile profile;
    char valueBuffer[kDescriptionSize] = "";
    char bitBuffer[kDescriptionSize] = "";
};

Descriptions& State() {
    static Descriptions state;
    return state;
}

void Lookup(const char* section, const std::string& key, char* buffer) {
    Descriptions& state = State();
    // The flag is set before loading, so a missing or bad file is tried once per
    // ForgetDescriptions, and the failure reaches only the trace.
    if (!state.loaded) {
        state.loaded = true;
        std::string problem;
        if (!physmem::Profile::Load(state.path, state.profile, &problem)) {
            DmiTrace("%s", problem.c_str());
        }
    }
    // On a miss the buffer is left as the caller set it, and both callers empty it first; snprintf
    // cuts a long text to 259 characters.
    if (const std::string* text = state.profile.Find(section, key)) {
        std::snprintf(buffer, kDescriptionSize, "%s", text->c_str());
    }
}

}  // namespace

void SetDescriptionFile(const std::string& path) {
    State().path = path;
    ForgetDescriptions();
}

const std::string& DescriptionFile() { return State().path; }

void ForgetDescriptions() {
    State().loaded = false;
    State().profile = physmem::Profile{};
}

const char* DescribeValue(const char* section, unsigned value) {
    char* buffer = State().valueBuffer;
    buffer[0] = '\0';
    char key[16];
    // For example, 10 gives the key "0ah": lowercase hex with at least two digits.
    std::snprintf(key, sizeof key, "%02xh", value);
    DmiTrace("keyword=%s", key);
    Lookup(section, key, buffer);
    DmiTrace("Temp=<%s>", buffer);
    return buffer;
}

const char* DescribeBit(const char* section, unsigned value, int bit) {
    char* buffer = State().bitBuffer;
    buffer[0] = '\0';
    // The range is checked before shifting, because a shift of 32 or more is undefined; a clear
    // bit returns "" without touching the file.
    if (bit < 0 || bit > 31 || ((value >> bit) & 1u) == 0) {
        return buffer;
    }
    char key[16];
    std::snprintf(key, sizeof key, "Bit %d", bit);
    DmiTrace("----------");
    DmiTrace("keyword=<%s>", key);
    Lookup(section, key, buffer);
    DmiTrace("Temp=<%s>", buffer);
    return buffer;
}

std::string ReadProfileString(const std::string& fileText, const std::string& section,
                              const std::string& key) {
    return physmem::Profile::Parse(fileText).GetString(section, key);
}

}  // namespace tabulo
