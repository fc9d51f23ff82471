#pragma once
// Shared by the template tests: small template arrangements built from
// generated wave files, with placeholder records and the template list, and
// a recording fake of the effect and picture services.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/insert/add_file.h"
#include "model/insert/tests/add_file_test_support.h"
#include "model/records/model_text.h"
#include "model/records/placeholder_info.h"
#include "model/templates/template_placeholders.h"
#include "model/templates/template_services.h"

namespace template_test {

inline std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class RecordingTemplateServices : public ITemplateServices {
public:
    void AddPlaceholderEffects(const PlayListEntry* placeholder, PlayListEntry* target) override {
        effects.emplace_back(placeholder, target);
        effectTargetNames.push_back(BaseName(target->ple_SourceFileName));
    }
    void FitObjectToAspect(PlayListEntry* ple, int32_t numerator, int32_t denominator) override {
        aspects.push_back({numerator, denominator});
        aspectTargetNames.push_back(BaseName(ple->ple_SourceFileName));
    }
    void RebuildTransitions(ProjektInfo*) override { ++rebuilds; }

    std::vector<std::pair<const PlayListEntry*, PlayListEntry*>> effects;
    std::vector<std::string> effectTargetNames;
    std::vector<std::pair<int32_t, int32_t>> aspects;
    std::vector<std::string> aspectTargetNames;
    int rebuilds = 0;
};

// What one object of a track looks like, compared object by object.
struct Shape {
    int32_t start;
    int32_t end;
    int32_t id;       // -1: no placeholder record
    bool filled;
    std::string file;  // base name of the source file ("" when not checked)
    bool operator==(const Shape&) const = default;
};

inline void PrintTo(const Shape& s, std::ostream* os) {
    *os << "[" << s.start << ", " << s.end << ") id " << s.id << (s.filled ? " filled " : " ") << s.file;
}

class TemplateFixture : public load_test::AddFileFixture {
protected:
    void SetUp() override {
        AddFileFixture::SetUp();
        SetTemplateServices(&services_);
        movie_->pi_VideoFlags |= PI_VIDEO_TEMPLATE;
    }
    void TearDown() override {
        SetTemplateServices(nullptr);
        AddFileFixture::TearDown();
    }

    // A placeholder of `frames` samples: a wave object carrying a record,
    // with its copy in the template list.
    PlayListEntry* Placeholder(int32_t track, int32_t start, int32_t frames, int32_t id, int32_t kind,
                               const char* audioName = nullptr) {
        PlayListEntry* ple = Place(movie_, "ph" + std::to_string(id) + "_" + std::to_string(start) + ".wav", track,
                                   start, frames);
        if (ple == nullptr) return nullptr;
        ple->ple_PlaceHolder = NewPlaceHolderInfo(id, "Your film here", kind);
        if (audioName != nullptr) ReplaceModelText(ple->ple_PlaceHolder->phi_AudioName, audioName);
        if (FindTemplatePlaceholder(movie_, id) == nullptr) {
            EXPECT_EQ(AddTemplatePlaceholder(movie_, ple), S_OK);
        }
        return ple;
    }
    PlayListEntry* Plain(int32_t track, int32_t start, int32_t frames, const std::string& name) {
        return Place(movie_, name, track, start, frames);
    }

    std::vector<Shape> Shapes(int32_t track) {
        std::vector<Shape> shapes;
        for (PlayListEntry* o : Objects(movie_, track)) {
            const PlaceHolderInfo* r = o->ple_PlaceHolder;
            shapes.push_back({o->ple_StartZeit, o->ple_EndZeit, r != nullptr ? r->phi_Id : -1, IsFilledPlaceHolder(r),
                              BaseName(o->ple_SourceFileName)});
        }
        return shapes;
    }

    // Drops a wave file of `frames` samples at the place through the template insert mode.
    HRESULT Drop(const std::string& name, int32_t frames, int32_t position, int32_t track, uint32_t flags = 0) {
        IAddFileToArrangement* adder = nullptr;
        EXPECT_EQ(CreateAddFileToArrangement(CLSID_AddFileTemplate, &adder), S_OK);
        if (adder == nullptr) return E_FAIL;
        FileToAdd file;
        file.path = Wav(name, load_test::WavSpec{.frames = frames});
        const HRESULT hr = adder->Add(file, movie_, position, track, flags);
        adder->Release();
        return hr;
    }

    RecordingTemplateServices services_;
};

}  // namespace template_test
