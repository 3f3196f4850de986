#pragma once

#include <QElapsedTimer>
#include <QSet>
#include <QString>

#include <chrono>
#include <utility>

namespace dv {

class AppDatabase;
class DbSession;

// On the worker: while a slice's job gathers its commits, takes their notice
// and gives true (the database's commit listener asks).
bool gatherCommitNotice(const QSet<QString>& tables);
void gatherCommitNoticesInto(QSet<QString>* into);

// A run in slices (the draft and notification engines) commits once per
// slice. Told one by one, each commit would run every live query over its
// tables again, so a count would cost a run per slice; instead the run's
// commits are gathered and told together, at most once per `every` while the
// run goes on and once when it ends. Other jobs' commits are told as ever.
// One slice's job or the step between two touches it at a time; the telling
// reaches the live queries on a later turn, as a commit's notice does.
class CommitNoticeHold {
public:
    static constexpr std::chrono::milliseconds kEvery{1000};

    // What a hold made without an interval takes: kEvery, or a test's own
    // while its `EveryForTests` lives (an hour: a run tells once, at its end,
    // however slow its slices, so a test counts the tellings per run).
    static std::chrono::milliseconds defaultEvery();
    class EveryForTests {
    public:
        explicit EveryForTests(std::chrono::milliseconds every);
        ~EveryForTests();
        EveryForTests(const EveryForTests&) = delete;
        EveryForTests& operator=(const EveryForTests&) = delete;

    private:
        std::chrono::milliseconds before_;
    };

    explicit CommitNoticeHold(std::chrono::milliseconds every = defaultEvery()) : every_(every) {}

    // Inside a slice's job: runs `body` with the session's commits gathered here.
    template <typename F>
    decltype(auto) during(DbSession&, F&& body) {
        struct Restore {
            ~Restore() { gatherCommitNoticesInto(nullptr); }
        } restore;
        gatherCommitNoticesInto(&gathered_);
        return std::forward<F>(body)();
    }

    // Once a slice's job has ended: tells what was gathered when the last
    // telling (or the run's start) is `every` old.
    void sliceEnded(AppDatabase& db);
    // Once the run has ended, in its last job or after it: tells what is left.
    void runEnded(AppDatabase& db);

private:
    void tell(AppDatabase& db);

    std::chrono::milliseconds every_;
    QSet<QString> gathered_;
    QElapsedTimer sinceTold_;
};

}  // namespace dv
