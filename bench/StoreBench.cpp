// Measures the label store on a file of 100,000 labels against the same work done directly on
// SQLite over an equivalent table with the same indexes and settings, and prints each figure
// with the ratio ours / SQLite.
//
//   store_bench [labels] [folder]
#include "recman/Engine.h"
#include "store/CLabelFile.h"
#include "store/Clock.h"
#include "store/StoredLabel.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Median time of `repeats` runs of `work`, in microseconds.
double Measure(int repeats, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

LabelRecord MakeLabel(std::mt19937& rng, int i) {
    const std::string classes = "ABCDEFGHJKLMNPQRSTUVZ";
    std::string spine;
    spine += classes[rng() % classes.size()];
    spine += static_cast<char>('A' + rng() % 26);
    spine += "\r\n" + std::to_string(rng() % 9000 + 100) + "." + std::to_string(rng() % 100);
    spine += "\r\nC" + std::to_string(rng() % 900 + 100);
    LabelRecord label;
    label.Spine = spine;
    label.Author1 = "Author " + std::to_string(rng() % 50000) + ", A.";
    label.Title1 = "Title of book number " + std::to_string(i);
    label.Pocket1Head = "Central Library";
    label.Author2 = label.Author1;
    label.Title2 = label.Title1;
    label.EditStatus = rng() % 3 == 0 ? Edited : NotEdited;
    label.PrintStatus = static_cast<int32_t>(rng() % 3);
    label.Copies = 1 + static_cast<int32_t>(rng() % 3);
    return label;
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error);
        sqlite3_free(error);
    }
}

// The baseline: one row per label, the same numbers and sort texts in columns, the same
// indexes, the same journal and sync settings.
class Direct {
public:
    explicit Direct(const std::string& path) : m_path(path) {}
    ~Direct() { Close(); }

    void Build(const std::vector<std::pair<int32_t, LabelRecord>>& labels) {
        std::filesystem::remove(m_path);
        sqlite3_open(m_path.c_str(), &m_db);
        Exec(m_db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF;"
                   "CREATE TABLE labels(pos INTEGER PRIMARY KEY AUTOINCREMENT, added INTEGER "
                   "NOT NULL, spine BLOB, author BLOB, title BLOB, edit INTEGER, print INTEGER, "
                   "copies INTEGER, data BLOB);"
                   "CREATE UNIQUE INDEX labels_added ON labels(added);"
                   "CREATE INDEX labels_spine ON labels(spine, pos);"
                   "CREATE INDEX labels_author ON labels(author, pos);"
                   "CREATE INDEX labels_title ON labels(title, pos);"
                   "CREATE INDEX labels_edit ON labels(edit, pos);"
                   "CREATE INDEX labels_print ON labels(print, pos);"
                   "BEGIN;");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT INTO labels VALUES(NULL,?,?,?,?,?,?,?,?)", -1, &insert,
                           nullptr);
        for (const auto& [key, label] : labels) {
            const auto record = StoredLabel::Build(key, label);
            const std::string spine = Upper(StoredLabel::SortText(label.Spine));
            const std::string author = Upper(StoredLabel::SortText(label.Author1));
            const std::string title = Upper(StoredLabel::SortText(label.Title1));
            sqlite3_bind_int(insert, 1, key);
            sqlite3_bind_blob(insert, 2, spine.data(), 27, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 3, author.data(), 27, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 4, title.data(), 27, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 5, label.EditStatus);
            sqlite3_bind_int(insert, 6, label.PrintStatus);
            sqlite3_bind_int(insert, 7, label.Copies);
            sqlite3_bind_blob(insert, 8, record.data(), static_cast<int>(record.size()),
                              SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec(m_db, "COMMIT;");
        Close();
    }

    void Open() {
        sqlite3_open(m_path.c_str(), &m_db);
        Exec(m_db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA;");
        sqlite3_busy_timeout(m_db, 15000);
    }
    void Close() {
        for (auto* s : {m_count, m_countEdit, m_countWhere, m_search, m_all, m_read, m_update}) {
            sqlite3_finalize(s);
        }
        m_count = m_countEdit = m_countWhere = m_search = m_all = m_read = m_update = nullptr;
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    int32_t Total() {
        Prepare(m_count, "SELECT count(*) FROM labels");
        return Single(m_count);
    }
    void Counts(int32_t out[4]) {
        Prepare(m_count, "SELECT count(*) FROM labels");
        Prepare(m_countEdit, "SELECT count(*) FROM labels WHERE edit = 1");
        Prepare(m_countWhere, "SELECT count(*) FROM labels WHERE print = ?1");
        out[0] = Single(m_count);
        out[1] = Single(m_countEdit);
        for (int i = 0; i < 2; ++i) {
            sqlite3_bind_int(m_countWhere, 1, i + 1);
            out[i + 2] = Single(m_countWhere);
        }
    }
    size_t Search(const std::string& prefix) {
        Prepare(m_search, "SELECT added, spine, author, title, copies, edit, print FROM labels "
                          "WHERE spine >= ?1 AND spine <= ?2 ORDER BY spine, pos");
        std::string low = Upper(prefix), high = Upper(prefix);
        low.resize(27, '\0');
        high.resize(27, '\xFF');
        sqlite3_bind_blob(m_search, 1, low.data(), 27, SQLITE_STATIC);
        sqlite3_bind_blob(m_search, 2, high.data(), 27, SQLITE_STATIC);
        return Rows(m_search);
    }
    size_t ListAll() {
        Prepare(m_all, "SELECT added, spine, author, title, copies, edit, print FROM labels "
                       "ORDER BY added");
        return Rows(m_all);
    }
    void Read(int32_t key) {
        Prepare(m_read, "SELECT pos, data FROM labels WHERE added = ?1");
        sqlite3_bind_int(m_read, 1, key);
        sqlite3_step(m_read);
        sqlite3_reset(m_read);
    }
    void Update(int32_t key, int copies) {
        Prepare(m_update, "UPDATE labels SET copies = ?2 WHERE added = ?1");
        Exec(m_db, "BEGIN IMMEDIATE");
        sqlite3_bind_int(m_update, 1, key);
        sqlite3_bind_int(m_update, 2, copies);
        sqlite3_step(m_update);
        sqlite3_reset(m_update);
        Exec(m_db, "COMMIT");
    }

private:
    static std::string Upper(std::string s) {
        for (auto& c : s) {
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        }
        return s;
    }
    void Prepare(sqlite3_stmt*& s, const char* sql) {
        if (!s) {
            sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        }
    }
    static int32_t Single(sqlite3_stmt* s) {
        sqlite3_step(s);
        const int32_t v = sqlite3_column_int(s, 0);
        sqlite3_reset(s);
        return v;
    }
    static size_t Rows(sqlite3_stmt* s) {
        size_t n = 0;
        struct Row {
            int32_t key;
            std::string spine, author, title;
            int32_t copies, edit, print;
        };
        std::vector<Row> rows;
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto text = [&](int c) {
                return std::string(static_cast<const char*>(sqlite3_column_blob(s, c)));
            };
            rows.push_back({sqlite3_column_int(s, 0), text(1), text(2), text(3),
                            sqlite3_column_int(s, 4), sqlite3_column_int(s, 5),
                            sqlite3_column_int(s, 6)});
            ++n;
        }
        sqlite3_reset(s);
        return n;
    }

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt *m_count = nullptr, *m_countEdit = nullptr, *m_countWhere = nullptr,
                 *m_search = nullptr, *m_all = nullptr, *m_read = nullptr, *m_update = nullptr;
};

void Report(const char* what, double ours, double direct, const char* note) {
    std::printf("%-34s %12.1f %12.1f %8.2f   %s\n", what, ours, direct, ours / direct, note);
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string folder =
        argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "tagdesk-bench").string();
    std::filesystem::create_directories(folder);
    const std::string ours = folder + "/Labels.lbl";
    const std::string direct = folder + "/direct.db";

    std::printf("Building %d labels in %s ...\n", count, folder.c_str());
    std::mt19937 rng(2026);
    std::vector<std::pair<int32_t, LabelRecord>> labels;
    SteppingClock clock(1600000000);
    for (int i = 0; i < count; ++i) {
        labels.emplace_back(static_cast<int32_t>(1600000000 + i), MakeLabel(rng, i));
    }
    recman::RemoveFile(ours);
    {
        ::Clock::SetCurrent(&clock);
        recman::SetDurableWrites(false);
        CLabelFile file;
        file.Create(ours);
        for (const auto& [key, label] : labels) {
            std::unique_ptr<CLabelHandle> handle;
            const StoreResult result = file.InsertLabel(label, handle);
            if (result != StoreResult::Success) {
                std::fprintf(stderr, "Label %d could not be added: %d\n", key,
                             static_cast<int>(result));
                return 1;
            }
        }
        recman::SetDurableWrites(true);
        ::Clock::SetCurrent(nullptr);
    }
    Direct baseline(direct);
    baseline.Build(labels);

    std::printf("\n%-34s %12s %12s %8s\n", "microseconds (median)", "ours", "SQLite", "ratio");
    size_t found = 0;
    const double openOurs = Measure(5, [&] {
        CLabelFile file;
        file.Open(ours);
    });
    // Opening keeps only the total.
    const double openDirect = Measure(5, [&] {
        baseline.Open();
        baseline.Total();
        baseline.Close();
    });
    Report("open with counts", openOurs, openDirect, "");

    CLabelFile file;
    file.Open(ours);
    baseline.Open();
    RetrievalCriteria search;
    search.Spine = "qa";
    search.Order = RetrievalOrder::Spine;
    const double searchOurs = Measure(11, [&] {
        int32_t n = 0;
        std::vector<CLabelSummary> list;
        std::unique_ptr<CLabelHandle> handle;
        file.Retrieve(search, n, list, handle, true);
        found = list.size();
    });
    const double searchDirect = Measure(11, [&] { baseline.Search("QA"); });
    const std::string note = std::to_string(found) + " labels";
    Report("spine-prefix search", searchOurs, searchDirect, note.c_str());

    const double allOurs = Measure(5, [&] {
        int32_t n = 0;
        std::vector<CLabelSummary> list;
        std::unique_ptr<CLabelHandle> handle;
        file.Retrieve(RetrievalCriteria{}, n, list, handle, true);
        found = list.size();
    });
    const double allDirect = Measure(5, [&] { baseline.ListAll(); });
    const std::string allNote = std::to_string(found) + " summaries";
    Report("List All", allOurs, allDirect, allNote.c_str());

    const double countOurs = Measure(5, [&] {
        LabelCounts counts;
        file.CountLabels(counts);
    });
    const double countDirect = Measure(5, [&] {
        int32_t counts[4];
        baseline.Counts(counts);
    });
    Report("CountLabels", countOurs, countDirect, "");

    const int32_t key = labels[count / 2].first;
    const double lockOurs = Measure(201, [&] {
        std::unique_ptr<CLabelHandle> handle;
        file.ReadLabel(key, handle, true);
    });
    const double lockDirect = Measure(201, [&] { baseline.Read(key); });
    Report("read-lock-unlock one label", lockOurs, lockDirect, "SQLite: the read alone");

    std::unique_ptr<CLabelHandle> handle;
    if (file.ReadLabel(key, handle, true) != StoreResult::Success) {
        std::fprintf(stderr, "Label %d could not be read.\n", key);
        return 1;
    }
    int copies = 1;
    const double updateOurs = Measure(21, [&] {
        handle->Record().Copies = 1 + (copies++ % 9);
        handle->Update();
    });
    const double updateDirect = Measure(21, [&] { baseline.Update(key, 1 + (copies++ % 9)); });
    Report("Update of one label (durable)", updateOurs, updateDirect, "");
    return 0;
}
