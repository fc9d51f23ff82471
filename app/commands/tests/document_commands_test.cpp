// The document's command table walked row by row: every id is found in its
// own row, the rows of each family point at that family's handlers, the
// handler kinds add up; and the dispatch through it: a command of a family
// that is not built is greyed and writes one line, the accepted-and-ignored
// commands do nothing and stay enabled, the fixed rules, and ids that are
// not the document's go on.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/document_command_handlers.h"
#include "app/commands/document_commands.h"
#include "app/commands/insert_mode_commands.h"
#include "app/commands/movie_commands.h"
#include "app/commands/save_backup_commands.h"
#include "app/commands/scene_commands.h"
#include "app/commands/tests/document_command_test_support.h"

namespace document_commands_test {

using document_command_test::RecordingCmdUI;
using document_command_test::RecordingCommandServices;

// The command ids of each family, as the menus and shortcuts know them.
const std::vector<std::pair<CommandFamily, const char*>> kFamilyCommands = {
    {CommandFamily::kEditing,
     "32978 32979 32981 32982 32983 32984 32985 32986 32987 32989 33031 33035 33057 33058 33059 33060 "
     "33070 33071 33080 33111 33120 33121 33259 33260 33485 33486 33487 34719 34720 34722 57634 57635 "
     "57637 "},
    {CommandFamily::kNavigation,
     "32959 32960 32961 32962 32963 32964 32965 32966 32967 32968 32969 32970 32971 32972 32973 32974 "
     "32975 32976 33074 33075 33076 33077 33090 33091 33092-33101 33102 33112 33113 33251 33252 33253 "
     "33255 33257 33366 33367 33372 33373 33383 33384 33385 34596-34599 34649 34650 34651 34652 34653 "
     "34654 34655 34656 34657 34658 34659 34660 34732-34733 52370 52371 52372 52400 "},
    {CommandFamily::kDisplayFormat,
     "33041 33042 33043 33044 33045 33046 33061 33089 33104 33106 33107 33181 33183 33184 33185 33186 "
     "33266 33466 33595 35146 35157-35172 "},
    {CommandFamily::kObjectTools,
     "32807-32816 32817 32818 32988 33051 33055 33072 33132 33147 33148 33149 33150 33152 33153 33154 "
     "33155 33169 33187 33188 33189 33267 33268 33270 33402 33403 33507 33508 33509 33510 33516 34183 "
     "34189-34198 34201 34213 34307 34505 34641 34642 34643 34648 34679 34680 34681 34965 35238 35239 "
     "36824 36830 36832 36833 50000-51999 52040-52239 52451-52459 52460-52468 52590-52597 "},
    {CommandFamily::kCaptureImport,
     "32826 32827 32828 32829 33048 33049 33085 33087 33160 33161 33192 33211 33212 33213 33263 33275 "
     "33303 33311 33343 33388 33389 33390 33404 33405 33406 33419 33434 33435 33551 34175 34179 34180 "
     "34214 34269 34286 34287 34419 34727 34730 34738 34846-34922 35093 35096 35190 35274 35275 35298 "
     "35327-35403 35407 36879 52375 "},
    {CommandFamily::kSaveBackup,
     "33114 33116 33119 33122 33134 33135 35039 35095 57603 57604 "},
    {CommandFamily::kAudioObjects,
     "33296 33297 33298 33299 33300 33315 33317 33322 33325 33326 33332 33333 33334 33335 33336 33337 "
     "33348 33349 33350 33352 33353 33354 33355 33356 33357 33358 33359 33360 33361 33362 33363 33364 "
     "33365 33386 33416 33417 33425 33427 33432 33439 33472 33559 33562 33624 33625 34177 34397 34409 "
     "34724 34963 35147 35212 35231 35232 35316 36776 36777 36788 36827 36850 36851 36852 36853 36854 "},
    {CommandFamily::kVideoObjects,
     "32824 33284 33346 33347 33351 33370 33387 33438 33444-33448 33449-33451 33477 33502-33506 "
     "33517-33536 33584-33586 33591 33594 34289 34306 34310 34313 34662 34978 34979 35092 35110 35176 "
     "35224 35225 35226 35228 35229 35317 36783 36784 36787 36844 36861 36867 36868 36869 36871 36872 "
     "36876 52240-52339 52600-52699 "},
    {CommandFamily::kTitles,
     "33289 33371 33378 33380 33381 33436 34742 36866 "},
    {CommandFamily::kMoviesScenes,
     "32854-32953 33480 33481 33482 33483 33484 33489 33490 33491 33500 33501 34559-34569 34666 34678 "
     "35194-35204 35210 35211 36796 36797 "},
    {CommandFamily::kMarkers,
     "32990-32999 33000 33010 33011-33020 33021-33030 33512 33513 33514 33515 33590 33592 33593 33613 "
     "33615 34206 34207 34971 36814 36820-36823 36847 36848 "},
    {CommandFamily::kScreenLayout,
     "33312 33314 33320 33321 33474 33475 34456 34544 34664 34734-34736 34737 34740 35184 35185 35227 "
     "36800 36801 36834 "},
    {CommandFamily::kOnline,
     "5818 34280 34281 34282 34633 34634 34746 34747 34748 34749 34948 34951 34955 34960 34972 35094 "
     "35097 35219 36826 36856 36857 36862 36863 36882 57612 "},
    {CommandFamily::kToolsTransport,
     "7426-7446 32784 33302 33310 33369 33374 33375 33379 33382 33600 33601 33626 34169 34170 34176 "
     "34178 34182 34205 34258 34259 34270 34290 34291 34292 34308 34507 34508 34525 34731 34750 35189 "
     "35237 35282 35288 35289 35304 36778 36779 36780 36781 36782 36786 36810 36811 36812 36813 36831 "},
    {CommandFamily::kEmpty,
     "32783 32830 33054 33151 33182 33194 33210 33269 33273 33307 33308 33309 33329 33345 33394 33412 "
     "33422 33423 33424 33426 33428-33431 33433 33437 33465 33473 33476 33488 33492 33493 33495 33497 "
     "33511 33540 33560 33579 33580 33582 33597 33598 33602 33673 34184 34200 34217 34221 34283 34284 "
     "34285 34354 34376 34379 34407 34411 34458 34459 34460 34461 34462 34464 34465 34503 34576-34595 "
     "34698 34699 34710 34711 34713 34714 34718 34721 34723 34725 34726 34729 34809 34947 34950 34952 "
     "34953 35099 35100 35109 35181 35186 35188 35218 35222 35223 35234 35235 35287 35290 35300 35326 "
     "35406 36761-36775 36849 "},
};

// The families whose rows name their own handlers.
const std::set<CommandFamily> kBuiltFamilies = {CommandFamily::kEditing,       CommandFamily::kNavigation,
                                                 CommandFamily::kDisplayFormat, CommandFamily::kScreenLayout,
                                                 CommandFamily::kObjectTools,   CommandFamily::kAudioObjects,
                                                 CommandFamily::kVideoObjects,  CommandFamily::kTitles,
                                                 CommandFamily::kMarkers,
                                                 CommandFamily::kCaptureImport};
// The tools, assistants and transport family is built but for these rows,
// whose subsystems are not there yet.
const std::set<UINT> kToolsTransportStandIns = {34170, 34308, 34507, 34508,
                                                35189, 35282, 36786, 36831};
// The online family is not built but for these rows.
const std::set<UINT> kOnlineBuilt = {34951, 35219};

// Spans of "a b-c ..." lists.
std::vector<std::pair<UINT, UINT>> Spans(const char* list) {
    // Each word becomes a pair of first and last id, in list order, so "33092-33101 33102" gives
    // {33092, 33101} and {33102, 33102}. A single id is a span whose two ends are equal, which
    // lets the callers treat both forms alike.
    std::vector<std::pair<UINT, UINT>> out;
    std::istringstream in(list);
    std::string word;
    while (in >> word) {
        // Without a dash, find returns npos and substr(0, npos) takes the whole word, so the first
        // id is parsed the same way for both forms. std::stoul throws on a word that does not
        // begin with a number, which ends the test with a failure.
        const size_t dash = word.find('-');
        const UINT first = static_cast<UINT>(std::stoul(word.substr(0, dash)));
        const UINT last = dash == std::string::npos ? first : static_cast<UINT>(std::stoul(word.substr(dash + 1)));
        out.emplace_back(first, last);
    }
    return out;
}

// The framework's own document target: the table answers, or nobody.
class TableTarget : public CCmdTarget {
public:
    // The base class is not asked, so an id the table does not answer comes back as FALSE. The
    // project argument is null, so whatever is dispatched through this target runs as in a
    // document without a project.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        return DispatchDocumentCommand(nullptr, nullptr, id, code, extra, info);
    }
};

// Gives each test a recorder for commands that report themselves not available, and a target that
// knows only the document's table. Update and Command send an id through that target; the tests
// then read the entry's state or the recorder.
class DocumentCommands : public ::testing::Test {
protected:
    void SetUp() override { SetDocumentCommandServices(&services); }
    // The registered pointer is the address of a fixture member, and the fixture is destroyed
    // after each test, so it has to be withdrawn here.
    void TearDown() override { SetDocumentCommandServices(nullptr); }
    // The framework's update of one entry (as menus and tool bars do it).
    RecordingCmdUI Update(UINT id) {
        RecordingCmdUI ui(id);
        // With true as second argument the framework sets the enabled state itself when nothing
        // answers the update, judging by whether a command handler exists. A result of 1 or 0 can
        // therefore come from the framework as well as from an update row.
        ui.DoUpdate(&target, true);
        return ui;
    }
    // The null handler info makes this a real execution; with an info structure the target would
    // only say whether a handler exists.
    bool Command(UINT id) { return target.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr) != FALSE; }

    // Entries pile up for the length of a test, so a test that expects an exact count clears the
    // list first.
    RecordingCommandServices services;
    TableTarget target;
};

// Walks the table itself and searches for each id of each row. Rows are compared by address, so
// two overlapping rows with equal contents would still be told apart, and the later one would fail
// as unreachable.
TEST(DocumentCommandTable, EveryIdIsFoundInItsOwnRow) {
    std::map<CommandHandlerKind, int> kinds;
    for (const DocumentCommandRow& row : DocumentCommandRows()) {
        ++kinds[row.kind];
        // A row with its ends reversed would make the id loop below run zero times and pass
        // unnoticed, so it stops the test here.
        ASSERT_LE(row.firstId, row.lastId);
        EXPECT_EQ(row.kind == CommandHandlerKind::kUpdate, row.notification == CommandNotification::kUpdate);
        // The check works in both directions: a command row spanning several ids must be of the
        // range kind, and a range row must span several. An update row may cover a span too, but
        // keeps the update kind, which is why the notification is part of the condition.
        EXPECT_EQ(row.kind == CommandHandlerKind::kRange, row.firstId != row.lastId &&
                                                              row.notification == CommandNotification::kCommand)
            << row.firstId;
        for (UINT id = row.firstId; id <= row.lastId; ++id)
            ASSERT_EQ(FindDocumentCommandRow(id, row.notification), &row) << id << " is answered by an earlier row";
    }
    // The counts are of rows, not ids: 35157-35172 adds one to the range kind, not sixteen.
    // Together they make 853 rows, 572 for commands and 281 for updates, and adding or removing a
    // row means adjusting the matching number.
    EXPECT_EQ(kinds[CommandHandlerKind::kPlain], 537);
    EXPECT_EQ(kinds[CommandHandlerKind::kRange], 32);
    EXPECT_EQ(kinds[CommandHandlerKind::kExtended], 3);
    EXPECT_EQ(kinds[CommandHandlerKind::kUpdate], 281);
    // Command rows of this kind hold a single id, as checked above, so these three ids account for
    // the whole count of 3.
    for (UINT id : {33405u, 35190u, 35298u})
        EXPECT_EQ(FindDocumentCommandRow(id, CommandNotification::kCommand)->kind, CommandHandlerKind::kExtended);
}

// Compares the search with a plain walk through the table, for ids inside rows as well as ids that
// belong to none.
TEST(DocumentCommandTable, TheSearchAnswersAsTheRowsInTableOrder) {
    // The answers change only at the rows' ends: every id beside an end is asked.
    std::set<UINT> ids = {0, 1, 0xFFFF, 0x10000, 0xFFFFFFFFu};
    for (const DocumentCommandRow& row : DocumentCommandRows()) {
        // For the row 33092-33101 this asks 33091, 33092, 33093, 33100, 33101 and 33102. The
        // arithmetic is unsigned, so an id below 0 would wrap to 0xFFFFFFFF, which is a valid
        // question too; the set drops repeated ids.
        for (UINT id : {row.firstId - 1, row.firstId, row.firstId + 1, row.lastId - 1, row.lastId, row.lastId + 1})
            ids.insert(id);
    }
    // The two notifications are searched apart because one id can have both a command row and an
    // update row.
    for (const CommandNotification notification : {CommandNotification::kCommand, CommandNotification::kUpdate}) {
        for (UINT id : ids) {
            // Stays null when no row covers the id, so the comparison below also demands that the
            // search finds nothing there.
            const DocumentCommandRow* first = nullptr;
            for (const DocumentCommandRow& row : DocumentCommandRows()) {
                if (row.notification == notification && id >= row.firstId && id <= row.lastId) {
                    first = &row;
                    // The first match in table order counts; without the break a later overlapping
                    // row would replace it.
                    break;
                }
            }
            ASSERT_EQ(FindDocumentCommandRow(id, notification), first) << id;
        }
    }
}

// Checks the id lists against the table in both directions: each listed span must be exactly one
// row of its family with the right sort of handler, and each command row must be listed.
TEST(DocumentCommandTable, EachFamilysCommandsPointAtItsHandlers) {
    const std::set<PlainCommandFn> savers = {&SaveDocumentProject, &SaveDocumentProjectAs,
                                             &SaveDocumentProjectWithSourceReferences, &SaveDocumentProjectInMode8,
                                             &SaveMovieCommand, &SaveMovieAsCommand, &NewMovieOfDocument,
                                             &OptimizeTimelineViewCommand, &BackupMovieCommand, &BackupProjectCommand};
    const std::set<PlainCommandFn> movieCommands = {
        &RemoveMovieCommand,      &SplitMovieCommand,       &CutSceneCommand,         &RemoveSceneStartCommand,
        &RemoveSceneEndCommand,   &OpenCutMenuCommand,      &OpenMovieMenuCommand,    &JoinSceneCommand,
        &OpenInsertModeMenuCommand, &RemoveAllMoviesCommand, &RemoveSceneCommand,     &AddMovieCommand,
        &ExportMovieCommand,      &RenameMovieCommand,      &OpenObjectsListCommand,  &AddAudioFilesCommand};
    const std::set<RangeCommandFn> movieRanges = {&ActivateMovieListEntry, &ApplyInsertModeCommand,
                                                  &ChooseInsertModeCommand};
    // Declared outside both loops, so it catches an id repeated in another family as well as
    // within one list, and serves the reverse check at the end.
    std::set<UINT> listed;
    for (const auto& [family, list] : kFamilyCommands) {
        for (const auto& [first, last] : Spans(list)) {
            SCOPED_TRACE(std::to_string(first) + " of " + CommandFamilyName(family));
            // Only the first id is searched, and the row's two ends must then match the span. A
            // span such as 33011-33020 therefore has to be one row; ten single rows would fail on
            // lastId.
            const DocumentCommandRow* row = FindDocumentCommandRow(first, CommandNotification::kCommand);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->firstId, first);
            EXPECT_EQ(row->lastId, last);
            EXPECT_EQ(row->family, family);
            for (UINT id = first; id <= last; ++id) EXPECT_TRUE(listed.insert(id).second) << id << " listed twice";
            if (family == CommandFamily::kEmpty) {
                // The row's kind decides which handler member is compared; a row that is not plain
                // is taken to be a range here.
                EXPECT_TRUE(row->kind == CommandHandlerKind::kPlain ? row->handler.plain == &AcceptAndIgnore
                                                                    : row->handler.range == &AcceptAndIgnoreRange);
            } else if (row->kind == CommandHandlerKind::kPlain && savers.count(row->handler.plain) != 0) {
                EXPECT_EQ(family, CommandFamily::kSaveBackup);
            } else if (row->kind == CommandHandlerKind::kPlain && movieCommands.count(row->handler.plain) != 0) {
                EXPECT_EQ(family, CommandFamily::kMoviesScenes);
            } else if (row->kind == CommandHandlerKind::kRange && movieRanges.count(row->handler.range) != 0) {
                EXPECT_EQ(family, CommandFamily::kMoviesScenes);
            } else {
                // A family that is built names its own handlers in every row.
                const bool standIn = family == CommandFamily::kToolsTransport ? kToolsTransportStandIns.count(first) != 0
                                     : family == CommandFamily::kOnline       ? kOnlineBuilt.count(first) == 0
                                                                              : kBuiltFamilies.count(family) == 0;
                EXPECT_EQ(IsNotBuiltRow(*row), standIn);
            }
            // An update row of the id belongs to the same family (or is a fixed rule).
            if (const DocumentCommandRow* update = FindDocumentCommandRow(first, CommandNotification::kUpdate)) {
                // Moves on to the next span, so a check added after this block would be skipped
                // for such ids.
                if (update->family == CommandFamily::kAvailability) continue;
                if (family == CommandFamily::kEmpty) continue;  // their update rules live with other families
                // The recording selection is updated with the transport's navigation.
                EXPECT_EQ(update->family, first == 52375 ? CommandFamily::kNavigation : family);
            }
        }
    }
    // No command row the lists do not name.
    for (const DocumentCommandRow& row : DocumentCommandRows()) {
        if (row.notification == CommandNotification::kCommand) {
            // The first id is enough, since the loop above has compared both ends of the listed
            // spans and overlapping rows fail in the first test.
            EXPECT_TRUE(listed.count(row.firstId)) << row.firstId;
        }
    }
    // The framework's and the main frame's own commands are not the document's.
    for (UINT id : {33109u, 33115u, 34408u, 57602u, 33282u, 33209u, 1074u})
        EXPECT_EQ(FindDocumentCommandRow(id, CommandNotification::kCommand), nullptr) << id;
}

TEST_F(DocumentCommands, ACommandOfAFamilyNotBuiltIsGreyedAndWritesOneLine) {
    struct Case {
        UINT id;
        CommandFamily family;
    };
    // With an update row of its own (an online upload), without one (a diagnostic
    // window), and an online entry.
    const Case cases[] = {{5818, CommandFamily::kOnline}, {36786, CommandFamily::kToolsTransport},
                          {5701, CommandFamily::kOnline}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Greying is checked before the command runs, and also for 5701, which the lists do not
        // name as a command.
        EXPECT_EQ(Update(c.id).enabled, 0);
        // Drops what the previous case recorded, so that the count of 1 below belongs to this
        // command alone.
        services.notAvailable.clear();
        if (FindDocumentCommandRow(c.id, CommandNotification::kCommand) == nullptr) continue;  // update only
        EXPECT_TRUE(Command(c.id));
        // Stops the test before element 0 is read from an empty list.
        ASSERT_EQ(services.notAvailable.size(), 1u);
        EXPECT_EQ(services.notAvailable[0], std::make_pair(c.id, c.family));
    }
}

TEST_F(DocumentCommands, AcceptedAndIgnoredCommandsDoNothingAndStayEnabled) {
    // 33429 and 34590 lie inside the spans 33428-33431 and 34576-34595, so the range form of the
    // ignoring handler is exercised along with the plain one.
    for (UINT id : {32783u, 33054u, 33429u, 34590u, 36849u}) {
        SCOPED_TRACE(id);
        // True means the command was taken, so it is not offered to further targets although
        // nothing happens.
        EXPECT_TRUE(Command(id));
        EXPECT_TRUE(services.notAvailable.empty());
    }
    // Without an update row the framework enables them; an empty update row
    // leaves the entry as it was.
    EXPECT_EQ(Update(32783).enabled, 1);
    // -1 is the recorder's starting value: the row answered the update without calling Enable.
    EXPECT_EQ(Update(34590).enabled, -1);
    // Those whose update rule lives with another family follow it: without a
    // project the reversal's rule never enables its entry.
    EXPECT_NE(Update(33054).enabled, 1);
}

TEST_F(DocumentCommands, FixedRulesAndIdsThatAreNotTheDocuments) {
    const RecordingCmdUI off = Update(36765);
    EXPECT_EQ(off.enabled, 0);
    // 0 differs from the recorder's initial -1, so the rule must clear the check mark explicitly,
    // not merely leave it alone.
    EXPECT_EQ(off.checked, 0);
    EXPECT_EQ(Update(33308).enabled, 1);
    EXPECT_EQ(Update(33309).enabled, 1);

    for (UINT id : {1074u, 33282u, 57602u, 40000u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Command(id));
        RecordingCmdUI ui(id);
        // Asked directly instead of through Update, which drops the target's answer and lets the
        // framework set the enabled state when no handler exists.
        EXPECT_FALSE(target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_EQ(ui.enabled, -1);
    }
    EXPECT_TRUE(services.notAvailable.empty());

    // Asking only whether a handler exists runs nothing.
    AFX_CMDHANDLERINFO info;
    EXPECT_TRUE(target.OnCmdMsg(33070, CN_COMMAND, nullptr, &info));
    RecordingCmdUI asked(33070);
    EXPECT_TRUE(target.OnCmdMsg(33070, CN_UPDATE_COMMAND_UI, &asked, &info));
    // Still at its initial value, which shows that the update handler was found but not run.
    EXPECT_EQ(asked.enabled, -1);
    EXPECT_TRUE(services.notAvailable.empty());
}

TEST_F(DocumentCommands, SaveCommandsWithoutAProjectDoNothing) {
    for (UINT id : {57603u, 57604u, 35039u, 35095u}) {
        EXPECT_TRUE(Command(id)) << id;
        // With no update row, the table has no rule that greys these entries when there is no
        // project; the handlers themselves must cope with a null one.
        EXPECT_EQ(FindDocumentCommandRow(id, CommandNotification::kUpdate), nullptr) << id;
    }
    EXPECT_TRUE(services.notAvailable.empty());
}

}  // namespace document_commands_test
