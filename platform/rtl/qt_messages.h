#pragma once
// What Qt says on standard error, as the programs pass it on.

namespace orv {

// A GUI application started without XDG_RUNTIME_DIR (a cron job, an ssh session) has Qt say on
// standard error that it defaults the runtime folder: a notice for nobody, which would turn
// every clean run of a runner into one that prints. Called before the application is made, this
// drops that one notice; every other message of Qt's goes on as before (the runtime folder that
// belongs to another user, or has the wrong permissions, among them).
void IgnoreRuntimeFolderNotice();

}  // namespace orv
