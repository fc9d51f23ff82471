// The kind loaders: each asks its owner, with the options of its kind, and
// answers kLoadProjectFailed when the owner gives nothing or is missing.

#include "model/loading/kind_loaders.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/loading/program_loader_services.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_loader_services.h"
#include "model/media/wave_import_services.h"

namespace kind_loaders_test {

// Records every call of an owner as "<what> <path> <option>" and makes a
// project for each path it was told exists.
class RecordingOwners : public IKindLoaderOwners, public IWaveImportServices {
public:
    explicit RecordingOwners(std::function<ProjektInfo*()> make) : make_(std::move(make)) {}

    ProjektInfo* CreateSmartPreviewObjectProject(const std::string& path, ProjektInfo*, int32_t option) override {
        return Made("object " + path + " " + std::to_string(option), path);
    }
    ProjektInfo* CreateVideoEffectProject(const std::string& path, ProjektInfo*, double) override {
        return Made("effect " + path, path);
    }
    bool ReadPluginDescription(const std::string& path) override {
        calls.push_back("description " + path);
        return readsDescriptions;
    }
    ProjektInfo* ImportSynthObject(const std::string& path, ProjektInfo*) override {
        return Made("synth " + path, path);
    }
    ProjektInfo* CreateTitleProject(const std::string& path, ProjektInfo*, double) override {
        return Made("title " + path, path);
    }
    std::string GetTransitionModulePath(int32_t kind) override { return kind == 206 ? module : std::string(); }
    ProjektInfo* OpenProjectFile(const std::string& path, int32_t, int32_t type, uint32_t, uint32_t) override {
        return Made("open " + path + " " + std::to_string(type), path);
    }

    std::vector<std::string> calls;
    std::set<std::string> existing;
    std::vector<ProjektInfo*> made;
    bool readsDescriptions = false;
    std::string module;

private:
    ProjektInfo* Made(std::string call, const std::string& path) {
        calls.push_back(std::move(call));
        if (existing.count(path) == 0) return nullptr;
        ProjektInfo* pi = make_();
        made.push_back(pi);
        return pi;
    }
    std::function<ProjektInfo*()> make_;
};

class KindLoaderTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetKindLoaderOwners(&owners_);
        SetWaveImportServices(&owners_);
    }
    void TearDown() override {
        SetKindLoaderOwners(nullptr);
        SetWaveImportServices(nullptr);
        for (ProjektInfo* pi : owners_.made) DeleteProjekt(pi);
        ProjektFixture::TearDown();
    }
    RecordingOwners owners_{[] {
        ProjektParams p = VirtualParams("made.ZUZ");
        return CreateProjekt(&p, 0);
    }};
};

TEST_F(KindLoaderTest, EachKindAsksItsOwner) {
    struct Case {
        int32_t kind;
        int mode;
        uint32_t surround;
        std::set<std::string> existing;
        std::vector<std::string> calls;
        HRESULT result;
    };
    const std::string p = "/m/Clip.HDP";
    const Case cases[] = {
        {101, 1, 0, {p}, {"open /m/Clip.HDP 2"}, S_OK},
        {101, 1, 0, {}, {"open /m/Clip.HDP 2"}, kLoadProjectFailed},
        // A surround audio project opens in its three parts; any part missing fails.
        {101, 1, 1, {"/m/Clip_01.HDP", "/m/Clip_02.HDP", "/m/Clip_03.HDP"},
         {"open /m/Clip_01.HDP 2", "open /m/Clip_02.HDP 2", "open /m/Clip_03.HDP 2"}, S_OK},
        {101, 1, 1, {"/m/Clip_01.HDP", "/m/Clip_02.HDP"},
         {"open /m/Clip_01.HDP 2", "open /m/Clip_02.HDP 2", "open /m/Clip_03.HDP 2"}, kLoadProjectFailed},
        {101, 3, 1, {p}, {}, kLoadProjectFailed},  // never in a preview
        {103, 1, 0, {p}, {"object /m/Clip.HDP 0"}, S_OK},
        {200, 3, 0, {p}, {"object /m/Clip.HDP 9"}, S_OK},
        {202, 3, 0, {p}, {"object /m/Clip.HDP 9"}, S_OK},
        {202, 1, 0, {p}, {"title /m/Clip.HDP"}, S_OK},
        {111, 2, 0, {}, {"title /m/Clip.HDP"}, kLoadProjectFailed},
        {104, 1, 0, {p}, {"effect /m/Clip.HDP"}, S_OK},
        {104, 3, 0, {p}, {}, kLoadProjectFailed},
        {107, 1, 0, {p}, {"synth /m/Clip.HDP"}, S_OK},
        {40, 1, 0, {p}, {}, kLoadProjectFailed},  // the media opener's, not a kind loader's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << c.mode << " surround " << c.surround);
        owners_.calls.clear();
        owners_.existing = c.existing;
        KindLoadRequest r{c.kind, p, c.mode};
        r.surround = c.surround;
        ProjektInfo* out = nullptr;
        EXPECT_EQ(LoadFileByKind(r, &out), c.result);
        EXPECT_EQ(out != nullptr, c.result == S_OK);
        EXPECT_EQ(owners_.calls, c.calls);
    }
    // A part stands for the whole file; an object file is marked as one.
    owners_.existing = {"/m/Clip_01.HDP", "/m/Clip_02.HDP", "/m/Clip_03.HDP", p};
    KindLoadRequest r{101, p, 1};
    r.surround = 1;
    ProjektInfo* out = nullptr;
    ASSERT_EQ(LoadFileByKind(r, &out), S_OK);
    EXPECT_STREQ(out->pi_SourceFileName, p.c_str());
    ASSERT_EQ(LoadFileByKind(KindLoadRequest{103, p, 1}, &out), S_OK);
    EXPECT_EQ(out->pi_State & 0x20000u, 0x20000u);
}

TEST_F(KindLoaderTest, A3DTransitionLoadsFromItsDescriptionOrItsModule) {
    const std::string file = "/t/Morph.3dt";
    owners_.existing = {file, "/mod/morph.so"};
    ProjektInfo* out = nullptr;
    // The host cannot read the file and no module is named: nothing.
    EXPECT_EQ(LoadFileByKind(KindLoadRequest{206, file, 1}, &out), kLoadProjectFailed);
    EXPECT_EQ(owners_.calls, std::vector<std::string>{"description " + file});
    // The module draws it, and the project is the transition file's.
    owners_.calls.clear();
    owners_.module = "/mod/morph.so";
    ASSERT_EQ(LoadFileByKind(KindLoadRequest{206, file, 1}, &out), S_OK);
    EXPECT_EQ(owners_.calls, (std::vector<std::string>{"description " + file, "effect /mod/morph.so"}));
    EXPECT_STREQ(out->pi_FileName, "Morph.3dt");
    EXPECT_STREQ(out->pi_DirName, "/t/");
    EXPECT_EQ(LoadFileByKind(KindLoadRequest{207, file, 1}, &out), kLoadProjectFailed);  // no tiles module
    // A description the host reads is taken itself; never in a preview.
    owners_.calls.clear();
    owners_.readsDescriptions = true;
    ASSERT_EQ(LoadFileByKind(KindLoadRequest{207, file, 1}, &out), S_OK);
    EXPECT_EQ(owners_.calls.back(), "effect " + file);
    EXPECT_EQ(LoadFileByKind(KindLoadRequest{207, file, 3}, &out), kLoadProjectFailed);
}

// Without owners every kind fails honestly, and the program's loader
// services hand kinds to these loaders.
TEST_F(KindLoaderTest, MissingOwnersAnswerFailed) {
    SetKindLoaderOwners(nullptr);
    for (const int32_t kind : {103, 104, 107, 111, 202, 206, 207}) {
        ProjektInfo* out = reinterpret_cast<ProjektInfo*>(1);
        EXPECT_EQ(ProgramLoaderServices().LoadKind(KindLoadRequest{kind, "/x/file", 1}, &out), kLoadProjectFailed)
            << kind;
        EXPECT_EQ(out, nullptr);
    }
    SetKindLoaderOwners(&owners_);
    owners_.existing = {"/x/file"};
    ProjektInfo* out = nullptr;
    EXPECT_EQ(ProgramLoaderServices().LoadKind(KindLoadRequest{111, "/x/file", 1}, &out), S_OK);
    EXPECT_NE(out, nullptr);
}

}  // namespace kind_loaders_test
