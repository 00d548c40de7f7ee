#!/bin/sh
# End-to-end cases: real Inno Setup installers that load Kelvira.dll, compiled and run under Wine.
#
#   e2e.sh prepare                      npm packages, and the two Wine prefixes
#   e2e.sh demo VERSION OWNER [OPTION]  the demo installer with Wine's own taskbar list, and again
#                                       with the recording one; OWNER is the class of the window
#                                       that owns the taskbar button in that host
#   e2e.sh restart VERSION OWNER CALL [OPTION]
#                                       installers/ShellRestart.iss (the demo): Explorer restarts
#                                       after CALL ("<module>!<operation>#<n>") on the installing
#                                       page, and everything comes back on the button
#   e2e.sh scale-clicks VERSION OWNER   installers/ScaleClicks.iss: a tooltip of InitializeSetup's,
#                                       clicks run inside a call, a change of the display's scale,
#                                       a button added late: the button shows what was asked
#   e2e.sh outage VERSION OWNER         installers/Outage.iss: Explorer busy, and gone and back:
#                                       the button shows what was asked
#   e2e.sh status VERSION OWNER         fixed status calls, compared with what was recorded
#   e2e.sh texts VERSION OWNER          installers/Texts.iss: Greek and CJK texts of the script on
#                                       the button, through the include file
#   e2e.sh clicks VERSION OWNER         the demo installer, with the recorder clicking the demo's
#                                       toolbar buttons as the shell does
#   e2e.sh fatal VERSION OPERATION OWNER
#                                       the recorder fails OPERATION (OPERATION#N: only its N-th
#                                       call): exit code 229 and the report
#   e2e.sh load-failure VERSION         the recorder fails HrInit: the host's load of the DLL fails
#   e2e.sh preview VERSION MODE         installers/PreviewModes.iss in MODE (CopyPreview, OwnButton,
#                                       ThumbPreview): where the windows are, and a clean end
#   e2e.sh without-include VERSION OWNER
#                                       installers/WithoutInclude.iss: a script that declares the
#                                       exports itself and never calls TaskBarDestroy ends cleanly
#   e2e.sh late-calls VERSION OWNER     installers/LateCalls.iss: every export called after the
#                                       include file's teardown, and a clean end
#   e2e.sh uninstall VERSION OWNER      installers/Uninstall.iss installed, then uninstalled: the
#                                       button of the uninstaller, OWNER's, shows progress and
#                                       tooltip, and nothing of the installation is left
#   e2e.sh uninstall-without-dll VERSION
#                                       installers/Uninstall.iss uninstalled after its copy of
#                                       Kelvira.dll was deleted: it runs to its end all the same
#   e2e.sh products VERSION ORDER OWNER
#                                       installers/Product.iss: two products in one folder, both
#                                       with the include file's uninstaller, uninstalled in ORDER
#                                       (a-first, after A's upgrade to a release without it, or
#                                       b-first, in a folder of the user's); OWNER owns the
#                                       uninstallers' button
#   e2e.sh sample NAME VERSION OWNER    samples/NAME.iss, compiled in the release archive's
#                                       layout: what the button of OWNER showed, as expected
#   e2e.sh call-log VERSION [uninstall] installers/CallLog.iss (KelviraLog) installed, and then
#                                       uninstalled: the include file's lines in the setup logs
#   e2e.sh verysilent VERSION           installers/CallLog.iss under /VERYSILENT: no button, nothing
#                                       sent, and the include file's lines at the end say why
#   e2e.sh refused VERSION              installers/Refused.iss, each of its mistakes refused by the
#                                       compiler with the include file's message
#
# OPTION: refuse (the recorder refuses calls for a window without a button, instead of dropping
# them) or elevated (the process runs elevated: the shell's messages pass the windows' filters).
# Every installer runs with its wizard shown (/SILENT), as a user sees it. Every run of every case
# fails on a crash of the host (an access violation, illegal instruction or stack overflow, which
# Wine may let pass where Windows ends the process): both prefixes serve the taskbar-list class
# through a module of ours that records one as "- Crash" and ends the process, in the recorder
# prefix the recorder, in the plain one the crash watch in front of Wine's own taskbar list. Every
# run whose host ends by itself must also have removed its temporary folder, the extracted
# Kelvira.dll with it.
#
# Environment (set by CMakeLists.txt): KELVIRA_ROOT, E2E_WORK (a folder of the build),
# KELVIRA_DLL, RECORDER_DLL and CRASH_WATCH_DLL (the built DLLs), X64_RESOURCE_DLL (a DLL with the
# version resource of the 64-bit Kelvira.dll).
set -eu
: "${KELVIRA_ROOT:?}" "${E2E_WORK:?}" "${KELVIRA_DLL:?}" "${RECORDER_DLL:?}" "${CRASH_WATCH_DLL:?}"
: "${X64_RESOURCE_DLL:?}"

# One X display for all the Wine programs of a case.
if [ -z "${DISPLAY:-}" ]; then
  exec "$KELVIRA_ROOT/scripts/with-display" sh "$0" "$@"
fi

. "$KELVIRA_ROOT/demo/inno.sh"
here=$(cd "$(dirname "$0")" && pwd)
# The two prefixes that prepare makes: one with Wine's own taskbar list behind the crash watch,
# one with the recorder. Each case runs in copies of its own (fresh_work), so that cases side by
# side share no wineserver, and with it no desktop, foreground window, registry or temporary
# folder (the uninstallers of every host copy themselves to one name there).
plain_template="$E2E_WORK/wineprefix"
recorder_template="$E2E_WORK/recorder-wineprefix"
plain_prefix=$plain_template
recorder_prefix=$recorder_template
unset KELVIRA_TASKBAR_FAIL KELVIRA_TASKBAR_LOG KELVIRA_TASKBAR_CLICKS KELVIRA_TASKBAR_NOBUTTON \
  KELVIRA_TASKBAR_RESTART KELVIRA_TASKBAR_ELEVATED KELVIRA_TASKBAR_SLOW
unset KELVIRA_TASKBAR_DISPLAY KELVIRA_TASKBAR_BUSY KELVIRA_TASKBAR_GONE KELVIRA_TASKBAR_BACK \
  KELVIRA_TASKBAR_PUMP
# The button ids the recorder clicks in the demo, for expected/toolbar-*.txt: say hello, lock,
# unlock, say hello.
demo_clicks="0 1 2 0"
# What install_recorded has the recorder do besides recording: click ($clicks), restart the
# shell after a call ($restart), answer calls without a button (drop or refuse), run elevated;
# and the installer's own command-line options ($setup_options).
clicks= restart= nobutton=drop elevated= slow= setup_options=
# The folder that install_recorded installs to, when not one of the run's own; the uninstaller in
# it that uninstall_recorded runs (each product in a folder has its own, numbered from 000).
app_dir= uninstaller=unins000.exe
# The folder of the release archive's layout that the case compiles its script in
# (scripts/stage-archive).
staged=
# Set for a script compiled with KelviraLog, as every installer here is but the samples,
# WithoutInclude.iss and Uninstall.iss without its log: only then does it import TaskBarSetLog.
kelvira_log=yes

shown=
fail() {
  echo "FAIL: $*" >&2
  for file in $shown; do
    [ -f "$file" ] || continue
    echo "----- $file" >&2
    tr -d '\r' <"$file" >&2
  done
  exit 1
}
ok() { echo "ok: $*"; }

# What the setup log has of the script, without time stamps: the include file's lines
# (KelviraLog) without their "Kelvira: ", and the installer's own, "Test: ..." (the demo's
# "Demo: ...").
script_lines() {
  tr -d '\r' <"$1" | sed -n -e 's/^.*   Kelvira: //p' -e 's/^.*   \(Test\|Demo\): /\1: /p'
}

# The include file's first line under KelviraLog: the Kelvira.dll its calls reach, of the include
# file's version, where the host extracted it (its temporary folder, the uninstaller's too).
loaded_line='^Kelvira\.iss ([0-9]+\.[0-9]+\.[0-9]+), Kelvira\.dll \1\.0 loaded from [A-Z]:\\.*\\is-[0-9A-Z]+\.tmp\\Kelvira\.dll$'

# The script's lines without that one.
logged_lines() { script_lines "$1" | grep -v -E "$loaded_line" || true; }

# What Kelvira.dll asked of the recording object, and the fatal report it showed. The report's
# code location differs from build to build.
kelvira_calls() {
  sed -n -e 's/^Kelvira\.dll //p' -e '/^MessageBox /p' "$1" |
    sed 's/ at [0-9A-F]\{8\}" in / at XXXXXXXX" in /'
}

# Only the taskbar operations, no reference counting.
kelvira_operations() { kelvira_calls "$1" | grep -v -E '^(AddRef|Release|MessageBox) |^HrInit\(' || true; }

# The toolbar part of a record, with the recorder's clicks and where the window procedure of
# the toolbar's window pointed when Kelvira.dll let go of the object.
toolbar_records() {
  sed -n -e 's/^Kelvira\.dll \(ThumbBar\)/\1/p' -e '/^- Posted click /p' -e '/^- Window procedure /p' \
    -e '/^MessageBox /p' "$1" | sed 's/ at [0-9A-F]\{8\}" in / at XXXXXXXX" in /'
}

# The script's toolbar calls and clicks.
toolbar_script_lines() {
  script_lines "$1" |
    grep -E '^(TaskBarAddButtonW?|TaskBarUpdateButtons|TaskBarButton[A-Za-z]*)\(|^(Demo|Test): click ' || true
}

# The lines of the script's calls, as the include file's log writes them (the export, its
# arguments and what came of it); the lines of their own left out.
call_lines() {
  script_lines "$1" | grep -E '^(Uninstall)?(SetTaskBar|TaskBar)[A-Za-z0-9]*(\(|: )' || true
}

# expect_sequence LINES PATTERNS: every line matches the next extended regular expression of the
# PATTERNS file, in order and with none left over; a pattern written "* regex" matches any number
# of lines, as few as the patterns after it allow.
expect_sequence() {
  awk -v patterns="$2" '
    BEGIN {
      while ((getline p < patterns) > 0) {
        if (p == "") continue
        many[n] = substr(p, 1, 2) == "* "
        pat[n] = many[n] ? substr(p, 3) : p
        n++
      }
    }
    { line[m++] = $0 }
    END {
      i = 0
      for (j = 0; j < m; j++) {
        while (i < n && many[i] && (line[j] !~ pat[i] || (i + 1 < n && line[j] ~ pat[i + 1]))) i++
        if (i >= n) { printf "line %d not expected: %s\n", j + 1, line[j]; exit 1 }
        if (line[j] !~ pat[i]) { printf "line %d: %s\n  expected: %s\n", j + 1, line[j], pat[i]; exit 1 }
        if (!many[i]) i++
      }
      while (i < n && many[i]) i++
      if (i < n) { printf "missing after line %d: %s\n", m, pat[i]; exit 1 }
    }' "$1"
}

expect_same() { # EXPECTED ACTUAL WHAT
  diff -u "$1" "$2" >&2 || fail "$3 differ from $1"
}

# expected_records RECORDS: an expected record with the owner's class filled in.
expected_records() { sed "s/@OWNER@/$owner/g" "$1"; }

# life_expected KIND [OPTION]: the expected file of a buttons' life: expected/KIND-life-OWNER.txt,
# or its -OPTION variant where the option changes the life (an elevated process's filter keeps out
# the shell's messages to a window before Kelvira lets them through).
life_expected() {
  _file="$here/expected/$1-life-$owner${2:+-$2}.txt"
  [ -f "$_file" ] || _file="$here/expected/$1-life-$owner.txt"
  echo "$_file"
}

# options [OPTION]: the case's option, as the recorder is to run.
options() {
  case "${1:-}" in
    '') ;;
    drop) ;;
    refuse) nobutton=refuse ;;
    elevated) elevated=1 ;;
    # A shell that takes its time and refuses calls for a window without a button.
    slow) nobutton=refuse slow=1 ;;
    *) fail "unknown option $1" ;;
  esac
}

# The option, as a work folder's name has it.
option_name() { echo "${1:-drop}"; }

expect_destroy_at_deinit() { # LOG
  tr -d '\r' <"$1" | sed -n '/Deinitializing Setup\./,$p' | grep -q 'Kelvira: TaskBarDestroy: done$' ||
    fail "TaskBarDestroy was not called in DeinitializeSetup"
}

# Ends what Wine still runs in the case's prefixes, so that nothing of a case outlives it. A
# server takes a couple of seconds to end, so the case's two end side by side.
end_prefixes() {
  for _prefix in "$plain_prefix" "$recorder_prefix"; do
    if [ -d "$_prefix" ]; then
      WINEPREFIX="$_prefix" wineserver -k 2>/dev/null &
    fi
  done
  wait
}

# make_prefix TEMPLATE COPY: the case's copy of a prefix, with a server that stays until the case
# ends. Wine's own ends a few seconds after the last program, and the next program to start as it
# ends loses its connection ("wine client error:0: recvmsg: Connection reset by peer"); each start
# also starts Wine's own programs again.
make_prefix() {
  "$KELVIRA_ROOT/scripts/clone-prefix" "$1" "$2"
  WINEPREFIX="$2" wineserver -p </dev/null >/dev/null 2>&1
}

# The case's work folder and its copy of the recorder prefix; the copy of the plain one is made
# for the few cases that run an installer there (install_plain), when they first do.
fresh_work() {
  work="$E2E_WORK/$1"
  rm -rf "$work"
  mkdir -p "$work"
  plain_prefix="$work/wineprefix"
  recorder_prefix="$work/recorder-wineprefix"
  trap end_prefixes EXIT
  make_prefix "$recorder_template" "$recorder_prefix"
}

# compile SCRIPT NAME [ISCC options]: $work/NAME.exe. Compiled once for all the cases that need
# the same installer: the first compiles it under a lock, in its own prefix, the others take it.
# The key holds everything the installer is made of.
compile() {
  _script=$1 _name=$2
  shift 2
  # A script of the staged archive compiles as it stands there, with the DLL beside the include
  # file; the others are told where the DLL is.
  [ -n "$staged" ] || set -- "/DKelviraDll=$(winpath "$KELVIRA_DLL")" "$@"
  # printf, not echo: sh's echo takes the "\c" of a Windows path such as Z:\check\... for
  # "stop here", and the options after it would drop out of the key.
  _key=$( (printf '%s\n' "$version $_script $*"; cat "$KELVIRA_DLL" "$_script" "$KELVIRA_ROOT"/include/*.iss \
    "$KELVIRA_ROOT"/demo/*.iss "$here"/installers/*.iss "$KELVIRA_ROOT"/samples/*) |
    sha1sum | cut -c1-16)
  _cache="$E2E_WORK/installers/$_key"
  mkdir -p "$E2E_WORK/installers"
  (
    flock 9
    if [ ! -f "$_cache/$_name.exe" ]; then
      # In the prefix that most cases run their installers in: Wine starts its own programs once.
      export KELVIRA_WINEPREFIX="$recorder_prefix"
      inno_compile "$version" "$_script" "$_cache" "$_name" "$@" || exit 1
    fi
  ) 9>"$_cache.lock" >"$work/compile.txt" 2>&1 || {
    shown="$work/compile.txt"
    fail "ISCC $version could not compile $_script"
  }
  cp "$_cache/$_name.exe" "$work/$_name.exe"
}

# Wine's output goes to files throughout: the background programs that Wine starts keep what
# they inherit open for seconds after the installer ends, and ctest would wait for them.

# A run without a crash of the host: the record has no "- Crash" line.
expect_no_crash() { # RECORD
  crash=$(grep '^- Crash ' "$1" || true)
  [ -z "$crash" ] || fail "the host crashed: $crash"
}

# The host's temporary folder, which the log names (on drive C:, the prefix's drive_c), is gone:
# the host has unloaded the DLL it extracted there and deleted them both.
expect_temporary_folder_gone() { # LOG
  _folder=$(tr -d '\r' <"$1" | sed -n 's/^.*   Created \(protected \)\?temporary directory: //p' | head -n 1)
  [ -n "$_folder" ] || fail "$1 names no temporary folder"
  _unix=$(printf '%s\n' "$_folder" | sed -e 's|^[Cc]:\\|drive_c\\|' -e 's|\\|/|g')
  [ ! -e "$prefix/$_unix" ] ||
    fail "the host left its temporary folder $_folder behind: $(ls "$prefix/$_unix" | tr '\n' ' ')"
}

# install_plain SETUP NAME: runs SETUP in the prefix with Wine's own taskbar list, logging to
# NAME.log and Wine's output to NAME.out, and a crash to NAME.txt; the exit code is left in $rc.
install_plain() {
  prefix=$plain_prefix
  [ -d "$prefix" ] || make_prefix "$plain_template" "$prefix"
  rm -f "$work/$2.txt"
  rc=0
  (
    export KELVIRA_WINEPREFIX="$prefix"
    KELVIRA_TASKBAR_LOG="$(winpath "$work/$2.txt")"
    export KELVIRA_TASKBAR_LOG
    inno_install "$1" "$work/$2.log" "$work/$2-app"
  ) >"$work/$2.out" 2>&1 || rc=$?
  touch "$work/$2.txt"
  shown="$work/$2.out $work/$2.log $work/$2.txt"
  expect_no_crash "$work/$2.txt"
}

# install_recorded SETUP NAME [FAILING]: the same in the recorder prefix, recording to NAME.txt,
# the files to $app_dir when that is set; FAILING is an operation of Kelvira.dll's that the recorder
# is to fail.
install_recorded() {
  prefix=$recorder_prefix
  rm -f "$work/$2.txt"
  rc=0
  (
    export KELVIRA_WINEPREFIX="$prefix"
    KELVIRA_TASKBAR_LOG="$(winpath "$work/$2.txt")" KELVIRA_TASKBAR_NOBUTTON=$nobutton
    export KELVIRA_TASKBAR_LOG KELVIRA_TASKBAR_NOBUTTON
    if [ -n "${3:-}" ]; then export KELVIRA_TASKBAR_FAIL="Kelvira.dll!$3"; fi
    if [ -n "$clicks" ]; then export KELVIRA_TASKBAR_CLICKS="$clicks"; fi
    if [ -n "$restart" ]; then export KELVIRA_TASKBAR_RESTART="$restart"; fi
    if [ -n "$elevated" ]; then export KELVIRA_TASKBAR_ELEVATED=1; fi
    if [ -n "$slow" ]; then export KELVIRA_TASKBAR_SLOW=1; fi
    inno_install "$1" "$work/$2.log" "${app_dir:-$work/$2-app}" $setup_options
  ) >"$work/$2.out" 2>&1 || rc=$?
  touch "$work/$2.txt"
  shown="$work/$2.out $work/$2.log $work/$2.txt"
  expect_no_crash "$work/$2.txt"
}

# uninstall_recorded APP NAME [more options]: runs the uninstaller $uninstaller that an
# installation left in APP as install_recorded runs an installer; $rc is its first phase's exit
# code (0 once the second, a copy of it in the temporary folder, has deleted the uninstall data).
# The first phase ends before the second does, which is then still running or gone: this waits for
# the second, found by its command line (Wine shows a program's own),
# "<copy> /SECONDPHASE=<APP>\<uninstaller>".
uninstall_recorded() {
  _app=$1 _name=$2
  shift 2
  prefix=$recorder_prefix
  rm -f "$work/$_name.txt" "$work/$_name.log"
  rc=0
  (
    export KELVIRA_WINEPREFIX="$prefix"
    KELVIRA_TASKBAR_LOG="$(winpath "$work/$_name.txt")" KELVIRA_TASKBAR_NOBUTTON=$nobutton
    export KELVIRA_TASKBAR_LOG KELVIRA_TASKBAR_NOBUTTON
    _rc=0
    "$KELVIRA_ROOT/scripts/wine-run" "$_app/$uninstaller" /SILENT /SUPPRESSMSGBOXES /NORESTART \
      "/LOG=$(winpath "$work/$_name.log")" "$@" || _rc=$?
    _second="/SECONDPHASE=$(winpath "$_app")\\$uninstaller "
    # Listed once, then waited for by process id: a listing of every process ten times a second
    # takes CPU from the cases beside it.
    for _pid in $(ps -eo pid=,args= | grep -F -e "$_second" | awk '$2 ~ /^[A-Za-z]:\\/ { print $1 }'); do
      while kill -0 "$_pid" 2>/dev/null; do sleep 0.1; done
    done
    exit $_rc
  ) >"$work/$_name.out" 2>&1 || rc=$?
  touch "$work/$_name.txt"
  shown="$work/$_name.out $work/$_name.log $work/$_name.txt"
  expect_no_crash "$work/$_name.txt"
}

# The log of a host that ended by itself.
host_log_checks() { # LOG
  if grep -q -E 'Runtime error|Exception message' "$1"; then fail "the setup log reports an error"; fi
  expect_temporary_folder_gone "$1"
  if grep -q 'Failed to import' "$1"; then fail "the host could not import a Kelvira export"; fi
  grep -q 'Successfully imported the DLL function' "$1" || fail "no DLL import in the setup log"
  # The include file costs nothing without KelviraLog: no listener, and no import of it.
  if grep -q -E 'Function (and DLL )?name: TaskBarSetLog' "$1"; then
    [ -n "$kelvira_log" ] || fail "the script imported TaskBarSetLog without KelviraLog"
  else
    [ -z "$kelvira_log" ] || fail "the script did not import TaskBarSetLog under KelviraLog"
  fi
}

# The same, and the script found Kelvira.dll loaded: under KelviraLog the include file's first line
# says where, and without it the script looks for it itself.
common_log_checks() { # LOG
  host_log_checks "$1"
  if [ -n "$kelvira_log" ]; then
    script_lines "$1" | grep -v -E '^(Test|Demo): ' | head -n 1 | grep -q -E "$loaded_line"
  else
    script_lines "$1" | grep -q -E '^Test: Kelvira\.dll loaded at \$[1-9A-F][0-9A-F]*$'
  fi || fail "the script did not find Kelvira.dll loaded"
}

# The recording object was destroyed by Kelvira's last release.
expect_released() { # RECORD
  tail_after=$(sed -n '/^Kelvira\.dll Release 0$/,$p' "$1" | head -n 2)
  [ "$tail_after" = "$(printf 'Kelvira.dll Release 0\n- Destroyed')" ] ||
    fail "Kelvira.dll did not give back its last reference to the taskbar-list object"
}

# The shell's side of a record: buttons made and gone, the shell's message taken, what the
# buttons showed then, at the restart and before they went, and messages an elevated process's
# filter kept out. Not what they showed when an object went: when Kelvira gives back an object
# is its own affair.
button_life() {
  awk '/^- Destroyed$/ { gone = 1; next }
    gone && /^- Shows / { next }
    { gone = 0 }
    /^- (Button|Delivered|Shows|Restart$|Filter)/' "$1"
}

# What the script had last asked of OWNER's button when the shell restarted, as a "- Shows" line:
# Kelvira's last calls for it (every one was made, the button being there), and the toolbar as the
# button showed it up to the restart. The host's own progress calls may have changed the button
# since; Kelvira puts back the script's.
script_asked() { # RECORD
  awk -v owner="$owner" '
    BEGIN { name[1] = "indeterminate"; name[2] = "normal"; name[4] = "error"; name[8] = "paused" }
    lost && !/^- Shows / { exit }
    /^- Restart$/ { lost = 1 }
    # "Kelvira.dll Method(owner, argument, ...)": the method, and the arguments after the window.
    !lost && index($0, "Kelvira.dll ") == 1 && index($0, "(" owner ", ") {
      method = substr($0, 13, index($0, "(") - 13)
      rest = substr($0, index($0, "(" owner ", ") + length(owner) + 3)
      sub(/\)( = 0x[0-9A-F]+)?$/, "", rest)
      if (method == "SetProgressValue") { split(rest, number, ", "); value = number[1] "/" number[2] }
      else if (method == "SetProgressState") state = rest
      else if (method == "SetThumbnailTooltip") tip = ", tip " rest
      else if (method == "SetOverlayIcon") {
        # The description, quoted, unless it was null; the button shows either when there is one.
        icon = substr(rest, 1, index(rest, ", ") - 1)
        description = substr(rest, index(rest, ", ") + 2)
        quoted = description != "null"
        overlay = icon == "0" && !quoted ? "" : ", overlay " icon (quoted ? " " description : "")
      }
    }
    lost && index($0, "- Shows " owner ": ") == 1 && index($0, ", toolbar [") {
      toolbar = substr($0, index($0, ", toolbar ["))
    }
    END {
      if (state == 1) progress = ", progress indeterminate"
      else if (name[state] != "") progress = ", progress " name[state] " " value
      print "- Shows " owner ": button" progress tip overlay toolbar
    }' "$1"
}

# expect_in_order WANT GOT WHAT: every line of GOT is a line of WANT, in WANT's order; WANT's lines
# may be left out.
expect_in_order() {
  awk 'BEGIN { i = 0 } NR == FNR { want[n++] = $0; next }
    { while (i < n && want[i] != $0) i++
      if (i == n) { printf "not asked for, or not in order: %s\n", $0; exit 1 } }' "$1" "$2" >&2 ||
    fail "$3 were not sent as the script asked for them"
}

# A run that went through without a report, and without a call of Kelvira.dll's for a window
# that had no button (refused with E_NOTIMPL where the shell refuses them).
# A shell that takes its time refuses calls made before it made the button, by design: there only
# the report counts.
expect_no_failure() { # RECORD
  if [ -n "$slow" ]; then
    failed=$(grep -E '^MessageBox ' "$1" || true)
  else
    failed=$(grep -E '^Kelvira\.dll .* = 0x80004001$|^MessageBox ' "$1" || true)
  fi
  [ -z "$failed" ] || fail "a call for a window without a button, or a report: $failed"
}

# In the slow shell: the owner's button, the last time the shell recorded it, shows what it
# showed at the end against the prompt shell (the buttons' life itself depends on when the
# shell's ticks came).
expect_slow_end() { # RECORD EXPECTED-LIFE
  want=$(grep "^- Shows $owner: " "$2" | tail -n 1)
  got=$(grep "^- Shows $owner: " "$1" | tail -n 1)
  [ "$got" = "$want" ] || fail "in the slow shell the button ends showing: $got; the prompt shell: $want"
}

# Kelvira.dll's calls went to the window that owns the taskbar button, and to no other.
expect_owner_only() { # RECORD
  kelvira_operations "$1" >"$work/operations.txt"
  [ -s "$work/operations.txt" ] || fail "no call of Kelvira.dll reached the taskbar-list object"
  others=$(awk -v owner="$owner" 'index($0, "(" owner ", ") == 0 && index($0, "(" owner ")") == 0' \
    "$work/operations.txt")
  [ -z "$others" ] || fail "calls for other windows than $owner: $others"
}

case_prepare() {
  inno_ensure
  for version in $INNO_VERSIONS; do
    [ -f "$(inno_dir "$version")/ISCC.exe" ] || fail "no ISCC.exe for Inno Setup $version"
  done
  mkdir -p "$E2E_WORK"
  shown="$E2E_WORK/prepare.out"
  # The prefixes are kept while what makes them is the same: Wine, the paths of the DLLs registered
  # in them, and the scripts that make them (this one, wine-run, clone-prefix and inno.sh). A run
  # that stopped half-way wrote no key.
  _key=$( (wine --version; printf '%s\n' "$RECORDER_DLL" "$CRASH_WATCH_DLL"; cat "$0" \
    "$KELVIRA_ROOT/scripts/wine-run" "$KELVIRA_ROOT/scripts/clone-prefix" \
    "$KELVIRA_ROOT/demo/inno.sh") | sha1sum | cut -c1-16)
  if [ -d "$plain_prefix" ] && [ -d "$recorder_prefix" ] &&
    [ "$(cat "$E2E_WORK/prefixes.key" 2>/dev/null)" = "$_key" ]; then
    ok "Inno Setup $INNO_VERSIONS, prefixes $plain_prefix and $recorder_prefix as made before"
    return
  fi
  rm -rf "$plain_prefix" "$recorder_prefix" "$E2E_WORK/prefixes.key"
  KELVIRA_WINEPREFIX="$plain_prefix" "$KELVIRA_ROOT/scripts/wine-run" cmd /c exit 0 \
    >"$E2E_WORK/prepare.out" 2>&1 || fail "Wine cannot run in $plain_prefix"
  # The second prefix is a copy of the first, as the cases' own are: one boot of Wine fewer.
  WINEPREFIX="$plain_prefix" wineserver -w
  "$KELVIRA_ROOT/scripts/clone-prefix" "$plain_prefix" "$recorder_prefix"
  (export KELVIRA_WINEPREFIX="$recorder_prefix" && recorder_prefix "$RECORDER_DLL") \
    >"$E2E_WORK/prepare.out" 2>&1 || fail "cannot register the recorder in $recorder_prefix"
  (export KELVIRA_WINEPREFIX="$plain_prefix" && recorder_prefix "$CRASH_WATCH_DLL") \
    >"$E2E_WORK/prepare.out" 2>&1 || fail "cannot register the crash watch in $plain_prefix"
  # The registry on disk, as the cases' copies take it.
  for prefix in "$plain_prefix" "$recorder_prefix"; do
    WINEPREFIX="$prefix" wineserver -w
  done
  echo "$_key" >"$E2E_WORK/prefixes.key"
  ok "Inno Setup $INNO_VERSIONS, prefixes $plain_prefix and $recorder_prefix"
}

case_demo() {
  version=$1 owner=$2
  options "${3:-}"
  fresh_work "demo-$(option_name "${3:-}")-$version"
  compile "$KELVIRA_ROOT/demo/Demo.iss" KelviraDemo
  setup="$work/KelviraDemo.exe"

  # Wine's own taskbar list: every call must succeed. Once, without an option.
  if [ -z "${3:-}" ]; then
    install_plain "$setup" setup
    log="$work/setup.log"
    shown="$work/setup.out $log"
    [ "$rc" -eq 0 ] || fail "the demo installer exited with $rc"
    [ -f "$work/setup-app/ReadMe.txt" ] || fail "the demo installed no ReadMe.txt"
    common_log_checks "$log"
    call_lines "$log" >"$work/script.txt"
    shown="$work/script.txt"
    expect_sequence "$work/script.txt" "$here/expected/demo-log.txt" >&2 ||
      fail "the demo's Kelvira calls are not those of $here/expected/demo-log.txt"
    expect_destroy_at_deinit "$log"
    ok "Inno Setup $version: the demo installed with Wine's taskbar list, calls in order"
  fi

  # The recording taskbar list, as the shell answers: the set-up of InitializeWizard, made for
  # window 0, and every later change show on the button of the window that owns it, whether or
  # not that window had its button when the script asked.
  install_recorded "$setup" recorded
  shown="$work/recorded.out $work/recorded.log $work/recorded.txt"
  [ "$rc" -eq 0 ] || fail "the demo installer exited with $rc under the recorder"
  common_log_checks "$work/recorded.log"
  call_lines "$work/recorded.log" >"$work/script.txt"
  expect_sequence "$work/script.txt" "$here/expected/demo-log.txt" >&2 ||
    fail "the demo's Kelvira calls under the recorder are not those of $here/expected/demo-log.txt"
  expect_no_failure "$work/recorded.txt"
  expect_owner_only "$work/recorded.txt"

  # What Kelvira sent is what the script asked for, in the script's order. A call for a window
  # without its button is kept and only the latest goes out once the button is there; the shell's
  # message has the latest sent again.
  sed -n "s/^SetTaskBarToolTipW\?(0, '\(.*\)'): .*$/\1/p" "$work/script.txt" >"$work/want.txt"
  sed -n 's/^SetThumbnailTooltip([^,]*, "\(.*\)")$/\1/p' "$work/operations.txt" | uniq >"$work/got.txt"
  expect_in_order "$work/want.txt" "$work/got.txt" "tooltips"
  sed -n 's/^SetTaskBarProgressState(0, \([A-Z_0-9]*\)): .*$/\1/p' "$work/script.txt" |
    sed -e 's/^TBPF_NOPROGRESS$/0/' -e 's/^TBPF_INDETERMINATE$/1/' -e 's/^TBPF_NORMAL$/2/' \
      -e 's/^TBPF_ERROR$/4/' -e 's/^TBPF_PAUSED$/8/' >"$work/want.txt"
  sed -n 's/^SetProgressState([^,]*, \(.*\))$/\1/p' "$work/operations.txt" | uniq >"$work/got.txt"
  expect_in_order "$work/want.txt" "$work/got.txt" "progress states"
  # An icon (its handle) or none, with its description. The host hands an empty String over as a
  # null pointer; the 8-bit form gives no description.
  sed -e 's/^\(SetTaskBarOverlayIconW\?(0, \)[1-9][0-9]*/\1icon/' "$work/script.txt" |
    sed -n -e "s/^SetTaskBarOverlayIconW(0, \(icon\|0\), ''): .*$/\1 null/p" \
      -e "s/^SetTaskBarOverlayIconW(0, \(icon\|0\), '\(.\+\)'): .*$/\1 \"\2\"/p" \
      -e 's/^SetTaskBarOverlayIcon(0, \(icon\|0\)): .*$/\1 null/p' >"$work/want.txt"
  sed -n 's/^SetOverlayIcon([^,]*, \(icon\|0\)[^,]*, \(.*\))$/\1 \2/p' "$work/operations.txt" | uniq >"$work/got.txt"
  expect_in_order "$work/want.txt" "$work/got.txt" "overlay icons and descriptions"
  [ "$(grep '^SetProgressValue(' "$work/operations.txt" | tail -n 1)" = "SetProgressValue($owner, 100, 100)" ] ||
    fail "the last progress value sent was not 100 of 100"

  # What the buttons showed, from the shell's side.
  if [ -n "$slow" ]; then
    expect_slow_end "$work/recorded.txt" "$(life_expected demo)"
  else
    button_life "$work/recorded.txt" >"$work/life.txt"
    expect_same "$(life_expected demo "${3:-}")" "$work/life.txt" "the buttons' life"
  fi
  expect_released "$work/recorded.txt"
  ok "Inno Setup $version: the demo's button ($owner) showed what the script set up (${3:-drop})"
}

# The demo with an Explorer restart on its installing page: the owner's button shows again what
# the script had asked for, toolbar, progress, tooltip and overlay, and the clicks on the toolbar
# made anew reach the script.
case_restart() {
  version=$1 owner=$2 restart=$3
  options "${4:-}"
  fresh_work "restart-$(echo "$restart" | tr '!#' '--')-$(option_name "${4:-}")-$version"
  # The slow shell makes a button every 50 ms: the pump waits for every button to come back.
  if [ -n "$slow" ]; then
    compile "$here/installers/ShellRestart.iss" ShellRestart /DKelviraPumpTicks=40
  else
    compile "$here/installers/ShellRestart.iss" ShellRestart
  fi
  clicks=$demo_clicks
  install_recorded "$work/ShellRestart.exe" recorded
  shown="$work/recorded.out $work/recorded.log $work/recorded.txt"
  [ "$rc" -eq 0 ] || fail "the installer exited with $rc"
  common_log_checks "$work/recorded.log"
  expect_no_failure "$work/recorded.txt"
  expect_owner_only "$work/recorded.txt"
  [ "$(grep -c '^- Restart$' "$work/recorded.txt")" -eq 1 ] || fail "the shell did not restart once"

  # Once the owner has taken the shell's message, its button shows again what the script had
  # asked for: progress, tooltip, overlay and the toolbar.
  after=$(sed -n '/^- Restart$/,$p' "$work/recorded.txt" |
    sed -n "/^- Delivered TaskbarButtonCreated to $owner\$/{n;p;q}")
  asked=$(script_asked "$work/recorded.txt")
  [ -n "$after" ] || fail "$owner did not take the shell's message after the restart"
  [ "$after" = "$asked" ] || fail "after the restart the button shows $after; the script asked for $asked"
  printf '%s\n' "$after" | grep -q -E "^- Shows $owner: button, progress [a-z]+ [0-9]+/100, tip \"[^\"]+\", overlay icon[^ ]* \"[^\"]+\", toolbar \[\{0 .*\}\]$" ||
    fail "the button does not show progress, tooltip, overlay with its description and toolbar after the restart"
  # The new taskbar has an object of its own, made by Kelvira.dll after the restart.
  sed -n '/^- Restart$/,$p' "$work/recorded.txt" | grep -q '^Kelvira\.dll HrInit()$' ||
    fail "Kelvira.dll made no fresh taskbar-list object after the restart"

  # The rest of the buttons' life as in every run. What the buttons showed when the shell
  # restarted depends on where in the host's loop the restart came; the host's own progress calls
  # may have come before it or after.
  if [ -z "$slow" ]; then
    button_life "$work/recorded.txt" |
      awk 'lost && /^- Shows / { print substr($0, 1, index($0, ": ")) " (as at the restart)"; next }
        { lost = $0 == "- Restart"; print }' >"$work/life.txt"
    expect_same "$(life_expected restart "${4:-}")" "$work/life.txt" "the buttons' life"
  fi
  # The clicks, once on the first toolbar and once on the one made after the restart.
  toolbar_script_lines "$work/recorded.log" >"$work/toolbar.txt"
  shown="$work/toolbar.txt"
  expect_sequence "$work/toolbar.txt" "$here/expected/restart-toolbar-log.txt" >&2 ||
    fail "the clicks did not run the click procedures of $here/expected/restart-toolbar-log.txt"
  expect_released "$work/recorded.txt"
  ok "Inno Setup $version: after a restart at $restart the button of $owner showed it all again (${4:-drop})"
}

case_status() {
  version=$1 owner=$2
  fresh_work "status-$version"
  compile "$here/installers/StatusCalls.iss" StatusCalls
  install_recorded "$work/StatusCalls.exe" recorded
  shown="$work/recorded.out $work/recorded.log $work/recorded.txt"
  [ "$rc" -eq 0 ] || fail "the installer exited with $rc"
  common_log_checks "$work/recorded.log"
  # Twice at ssPostInstall, by the include file's teardown, and by the script's after it.
  [ "$(script_lines "$work/recorded.log" | grep -c '^TaskBarDestroy: done$')" -eq 4 ] ||
    fail "TaskBarDestroy was not called four times"
  expect_destroy_at_deinit "$work/recorded.log"
  kelvira_calls "$work/recorded.txt" >"$work/calls.txt"
  expected_records "$here/expected/status-calls.txt" >"$work/expected.txt"
  expect_same "$work/expected.txt" "$work/calls.txt" "the recorded calls"
  expect_released "$work/recorded.txt"
  ok "Inno Setup $version: the status calls reached the taskbar list as expected"
}

# A script with texts outside ASCII needs one: the compilers up to 6.2 read a script without it
# in the system's code page.
has_byte_order_mark() { [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ]; }

# installers/Texts.iss: the script's own Greek and CJK texts, through the include file's W forms,
# reach the owner's button as they were written, those kept while it had none as well as those
# sent at once; the 8-bit forms beside them carry texts of the code page. The include file's own
# DeinitializeSetup gives the toolbar's window its procedure back.
case_texts() {
  version=$1 owner=$2
  fresh_work "texts-$version"
  script="$here/installers/Texts.iss"
  has_byte_order_mark "$script" || fail "$script has lost its UTF-8 byte order mark"
  compile "$script" Texts
  install_recorded "$work/Texts.exe" recorded
  shown="$work/recorded.out $work/recorded.log $work/recorded.txt"
  [ "$rc" -eq 0 ] || fail "the installer exited with $rc"
  common_log_checks "$work/recorded.log"
  expect_no_failure "$work/recorded.txt"
  expect_owner_only "$work/recorded.txt"
  # The progress left out: the host drives it on its installing page, too.
  button_life "$work/recorded.txt" | sed 's/, progress [^,]*//' >"$work/life.txt"
  expect_same "$(life_expected texts)" "$work/life.txt" "the buttons' life"
  grep -q "^- Window procedure of $owner outside every module\$" "$work/recorded.txt" ||
    fail "the toolbar's window did not have its own procedure back when Kelvira.dll let go"
  expect_released "$work/recorded.txt"
  ok "Inno Setup $version: Greek and CJK texts reached the button of $owner intact"
}

# The demo's toolbar with the shell's clicks: each click procedure runs in the host, in order,
# and its changes reach the taskbar list; the window still works after the subclassing, and has
# its own procedure back before the host unloads the DLL.
case_clicks() {
  version=$1 owner=$2
  fresh_work "clicks-$version"
  compile "$KELVIRA_ROOT/demo/Demo.iss" KelviraDemo
  clicks=$demo_clicks
  install_recorded "$work/KelviraDemo.exe" recorded
  shown="$work/recorded.out $work/recorded.log $work/recorded.txt"
  [ "$rc" -eq 0 ] || fail "the demo installer exited with $rc after the clicks"
  common_log_checks "$work/recorded.log"
  [ -f "$work/recorded-app/ReadMe.txt" ] || fail "the demo installed no ReadMe.txt"

  toolbar_script_lines "$work/recorded.log" >"$work/toolbar.txt"
  shown="$work/toolbar.txt"
  expect_sequence "$work/toolbar.txt" "$here/expected/toolbar-log.txt" >&2 ||
    fail "the clicks did not run the click procedures of $here/expected/toolbar-log.txt"
  expect_destroy_at_deinit "$work/recorded.log"
  [ "$(script_lines "$work/recorded.log" | tail -n 1)" = "TaskBarDestroy: done" ] ||
    fail "the script called Kelvira after TaskBarDestroy"

  shown="$work/recorded.txt"
  expect_no_failure "$work/recorded.txt"
  toolbar_records "$work/recorded.txt" >"$work/calls.txt"
  expect_same "$here/expected/toolbar-calls-$owner.txt" "$work/calls.txt" "the recorded toolbar calls"
  expect_released "$work/recorded.txt"
  ok "Inno Setup $version: clicks on the toolbar of $owner ran the script's procedures"
}

# The toolbar's failures in the demo, clicked, the others in the status installer. LAST is the
# export of the script's last call before the report: by default the one that makes OPERATION;
# when the failing call puts the button back after the shell's message, the script's call that
# came before the message.
case_fatal() {
  version=$1 operation=$2 owner=$3
  case "$operation" in
    SetProgressValue) export_name=SetTaskBarProgressValue ;;
    SetProgressState) export_name=SetTaskBarProgressState ;;
    # StatusCalls.iss sets its first tooltip with the 8-bit form, its first overlay with the W
    # form and a description.
    SetThumbnailTooltip) export_name=SetTaskBarToolTip ;;
    SetOverlayIcon) export_name=SetTaskBarOverlayIconW ;;
    ThumbBarAddButtons) export_name=TaskBarUpdateButtons ;;
    # The update that the first click's procedure makes, inside the window procedure; the
    # hosts differ in how many updates come before it.
    'ThumbBarUpdateButtons#'*) export_name=TaskBarButtonToolTipW ;;
    *) fail "no export calls $operation" ;;
  esac
  export_name=${4:-$export_name}
  name=${operation%%#*} nth=1
  case "$operation" in *'#'*) nth=${operation#*#} ;; esac
  fresh_work "fatal-$name-$nth-$version"
  case "$name" in
    ThumbBar*)
      compile "$KELVIRA_ROOT/demo/Demo.iss" KelviraDemo
      setup="$work/KelviraDemo.exe" clicks=$demo_clicks records=toolbar_records
      cp "$here/expected/toolbar-calls-$owner.txt" "$work/run.txt"
      ;;
    *)
      compile "$here/installers/StatusCalls.iss" StatusCalls
      setup="$work/StatusCalls.exe" records=kelvira_calls
      expected_records "$here/expected/status-calls.txt" >"$work/run.txt"
      ;;
  esac
  install_recorded "$setup" recorded "$operation"
  shown="$work/recorded.out $work/recorded.log $work/recorded.txt"
  [ "$rc" -eq 229 ] || fail "the installer exited with $rc, not 229"

  # Up to the failed call as in a run without failure; then the report, naming Kelvira's code.
  awk -v op="$name" -v nth="$nth" '
    index($0, op "(") == 1 && ++seen == nth { print $0 " = 0x80004005"; exit }
    { print }' "$work/run.txt" >"$work/expected.txt"
  echo 'MessageBox "Error" "Runtime error 229 at XXXXXXXX" in Kelvira.dll' >>"$work/expected.txt"
  $records "$work/recorded.txt" >"$work/calls.txt"
  head -n "$(wc -l <"$work/expected.txt")" "$work/calls.txt" >"$work/head.txt"
  expect_same "$work/expected.txt" "$work/head.txt" "the recorded calls up to the report"
  after=$(kelvira_calls "$work/recorded.txt" | sed '1,/^MessageBox /d' | grep -v '^Release ' || true)
  [ -z "$after" ] || fail "Kelvira.dll went on after the report: $after"

  # The export never returned, or the report came from the message loop after it: the script's
  # last call is the one named. The log's last line is the failure's, written before the report:
  # the call's own line, or one of its own after the call's when the loop made the failed call.
  last=$(call_lines "$work/recorded.log" | tail -n 1)
  case "$last" in
    "$export_name("*) ;;
    *) fail "the script's last Kelvira call was not $export_name but: $last" ;;
  esac
  failed=$(script_lines "$work/recorded.log" | tail -n 1)
  case "$failed" in
    "$last" | "the shell's taskbar object failed a call of Kelvira's own, outside the script's calls"*) ;;
    *) fail "the setup log's last line is not the failed call's: $failed" ;;
  esac
  printf '%s\n' "$failed" | grep -q -E ' \(0x80004005\): Setup ends with Runtime error 229$' ||
    fail "the setup log's last line does not name the failure: $failed"
  if script_lines "$work/recorded.log" | grep -q '^TaskBarDestroy: '; then
    fail "TaskBarDestroy ran after the fatal report"
  fi
  # Up to there the toolbar calls and clicks of a run without failure.
  if [ "$records" = toolbar_records ]; then
    toolbar_script_lines "$work/recorded.log" >"$work/toolbar.txt"
    head -n "$(wc -l <"$work/toolbar.txt")" "$here/expected/toolbar-log.txt" >"$work/expected-log.txt"
    expect_sequence "$work/toolbar.txt" "$work/expected-log.txt" >&2 ||
      fail "the script's toolbar calls before the report are not those of a run without failure"
  fi
  ok "Inno Setup $version: a failed $operation ended the installer with 229 after the report"
}

case_load_failure() {
  version=$1
  fresh_work "load-failure-$version"
  compile "$here/installers/StatusCalls.iss" StatusCalls
  install_recorded "$work/StatusCalls.exe" recorded HrInit
  shown="$work/recorded.out $work/recorded.log $work/recorded.txt"
  # The process goes on: the host sees the failed load and gives up by itself.
  [ "$rc" -ne 0 ] || fail "the installer succeeded without its DLL"
  [ "$rc" -ne 229 ] || fail "the installer was ended by the library (229), not by the host"
  grep -q 'Cannot Import dll' "$work/recorded.log" || fail "the host did not report the failed import"
  expect_temporary_folder_gone "$work/recorded.log"
  [ -z "$(script_lines "$work/recorded.log")" ] || fail "the script ran without its DLL"
  kelvira_calls "$work/recorded.txt" | grep -v '^Release ' >"$work/calls.txt"
  printf '%s\n' 'AddRef 2' 'AddRef 3' 'HrInit() = 0x80004005' \
    'MessageBox "Error" "Runtime error 229 at XXXXXXXX" in Kelvira.dll' >"$work/expected.txt"
  expect_same "$work/expected.txt" "$work/calls.txt" "the recorded calls"
  # Every reference taken, including the one the creation handed out, given back once.
  taken=$(grep -c '^Kelvira\.dll AddRef ' "$work/recorded.txt")
  given=$(grep -c '^Kelvira\.dll Release ' "$work/recorded.txt")
  [ "$given" -eq $((taken + 1)) ] || fail "Kelvira.dll took $taken references and gave back $given"
  expect_released "$work/recorded.txt"
  ok "Inno Setup $version: a failed HrInit failed the load (exit $rc), references given back"
}

# A preview mode of PreviewModes.iss in the host, with Wine's own taskbar list: the log lines of
# its windows, and the installer's clean end after TaskBarDestroy.
case_preview() {
  version=$1 mode=$2
  fresh_work "preview-$mode-$version"
  compile "$here/installers/PreviewModes.iss" PreviewModes "/DMode=$mode"
  install_plain "$work/PreviewModes.exe" setup
  log="$work/setup.log"
  shown="$work/setup.out $log"
  [ "$rc" -eq 0 ] || fail "the installer exited with $rc"
  common_log_checks "$log"
  expect_destroy_at_deinit "$log"
  logged_lines "$log" >"$work/script.txt"
  shown="$work/script.txt"

  # The expected lines follow from the wizard's size, the screen's height and the wizard's
  # extended style before the call, as the host logged them.
  set -- $(sed -n 's/^Test: wizard \([0-9]*\) x \([0-9]*\), screen height \([0-9]*\)$/\1 \2 \3/p' "$work/script.txt")
  [ $# -eq 3 ] || fail "no wizard size in the log"
  w=$1 h=$2 screen=$3
  style=$(sed -n 's/^Test: exstyle TWizardForm \$\([0-9A-F]*\)$/\1/p' "$work/script.txt" | head -n 1)
  style=${style:-0}
  [ $((0x$style & 0x40000)) -eq 0 ] ||
    fail "the wizard has WS_EX_APPWINDOW before TaskBarV11 in this host: nothing to show"
  sed -e "s/@W@/$w/g" -e "s/@H@/$h/g" -e "s/@S@/$screen/g" \
    -e "s/@W+10@/$((w + 10))/g" -e "s/@H+10@/$((h + 10))/g" \
    -e "s/@W-9@/$((w - 9))/g" -e "s/@H-7@/$((h - 7))/g" \
    -e "s/@-(W+4)@/$((-(w + 4)))/g" -e "s/@S-3@/$((screen - 3))/g" \
    -e "s/@STYLE@/$(printf '%X' $((0x$style)))/g" \
    -e "s/@STYLE|APPWINDOW@/$(printf '%X' $((0x$style | 0x40000)))/g" \
    "$here/expected/preview-$mode.txt" >"$work/expected.txt"
  expect_same "$work/expected.txt" "$work/script.txt" "the preview's windows"
  ok "Inno Setup $version: $mode placed and kept the windows as expected, and the installer ended cleanly"
}

# A run that ended by itself, with exit code 0, without a crash (install_recorded) and without a
# call of Kelvira.dll's for a window without its button, its temporary folder gone.
expect_clean_end() { # NAME
  [ "$rc" -eq 0 ] || fail "the host exited with $rc"
  common_log_checks "$work/$1.log"
  expect_no_failure "$work/$1.txt"
}

# installers/WithoutInclude.iss: a script of its own declarations drives window 0, toolbar included,
# and never calls TaskBarDestroy; the host unloads the DLL at its end with all that still set up.
case_without_include() {
  version=$1 owner=$2
  options refuse
  kelvira_log=
  fresh_work "without-include-$version"
  compile "$here/installers/WithoutInclude.iss" WithoutInclude
  install_recorded "$work/WithoutInclude.exe" recorded
  expect_clean_end recorded
  # What was in the host's windows when the DLL went: the toolbar, on the owner's button.
  grep -q "^- Shows $owner: button.*, tip \"Kelvira without its include file\", toolbar \[" \
    "$work/recorded.txt" || fail "the script's tooltip and toolbar did not reach the button of $owner"
  ok "Inno Setup $version: without the include file and without TaskBarDestroy the installer ended cleanly"
}

# installers/LateCalls.iss: every export again after the include file's teardown.
case_late_calls() {
  version=$1 owner=$2
  options refuse
  fresh_work "late-calls-$version"
  compile "$here/installers/LateCalls.iss" LateCalls
  install_recorded "$work/LateCalls.exe" recorded
  expect_clean_end recorded
  script_lines "$work/recorded.log" | sed -n '/^Test: wizard there: /,$p' >"$work/script.txt"
  shown="$work/script.txt"
  [ "$(head -n 1 "$work/script.txt")" = "Test: wizard there: True, preview there: True" ] ||
    fail "the windows for the preview modes were gone at DeinitializeSetup"
  [ "$(tail -n 1 "$work/script.txt")" = "Test: every export called after the teardown" ] ||
    fail "the script's DeinitializeSetup did not get through its calls"
  ok "Inno Setup $version: every export after the teardown, and the installer ended cleanly"
}

# The uninstaller's copy of Kelvira.dll in APP, as the include file installs it: one, under the
# product's own name.
expect_uninstaller_dll() { # APP
  _dlls=$(cd "$1" && ls Kelvira-*.dll 2>/dev/null | wc -l)
  [ "$_dlls" -eq 1 ] || fail "the installation put $_dlls uninstaller's Kelvira DLLs in $1: $(ls "$1" | tr '\n' ' ')"
}

# installers/Uninstall.iss, installed and uninstalled: the uninstaller shows progress and tooltip
# from CurUninstallStepChanged on its own button, that of OWNER, and leaves nothing behind,
# the uninstaller's Kelvira DLL included.
case_uninstall() {
  version=$1 owner=$2
  options refuse
  fresh_work "uninstall-$version"
  compile "$here/installers/Uninstall.iss" Uninstall
  install_recorded "$work/Uninstall.exe" install
  expect_clean_end install
  app="$work/install-app"
  installed=$(ls "$app")
  expect_uninstaller_dll "$app"
  [ -f "$app/unins000.exe" ] || fail "the installation left no uninstaller in $app"

  # Called off: everything stays, the uninstaller's Kelvira DLL with it, for the next attempt.
  uninstall_recorded "$app" declined /KelviraDecline=yes
  grep -q 'InitializeUninstall returned False' "$work/declined.log" ||
    fail "the uninstaller was not called off"
  expect_temporary_folder_gone "$work/declined.log"
  [ "$(ls "$app")" = "$installed" ] ||
    fail "a declined uninstallation left $app with: $(ls "$app" | tr '\n' ' ')"

  uninstall_recorded "$app" uninstall
  expect_clean_end uninstall
  grep -q 'Removed all? Yes' "$work/uninstall.log" ||
    fail "the uninstaller did not remove everything it had installed"
  [ ! -e "$app" ] || fail "the application's folder is still there: $(ls "$app" | tr '\n' ' ')"
  # Both calls reached the owner's button, which the refusing shell shows they had (a call for a
  # window without one fails); the tooltip is still there when the button goes, while the host's
  # own progress calls may have changed the value.
  expect_owner_only "$work/uninstall.txt"
  grep -q "^Kelvira\.dll SetThumbnailTooltip($owner, \"Kelvira: uninstalling\")\$" "$work/uninstall.txt" ||
    fail "the tooltip did not reach the button of $owner"
  grep -q "^Kelvira\.dll SetProgressValue($owner, 25, 100)\$" "$work/uninstall.txt" ||
    fail "the progress did not reach the button of $owner"
  grep -q "^- Shows $owner: button, progress [a-z]* [0-9]*/[0-9]*, tip \"Kelvira: uninstalling\"" \
    "$work/uninstall.txt" || fail "the button of $owner did not show progress and tooltip"
  ok "Inno Setup $version: the uninstaller's button ($owner) showed progress and tooltip, and nothing was left"
}

# installers/Product.iss: products A and B that share one folder, each with its own uninstaller
# and the include file's KelviraUninstall, uninstalled one after the other. ORDER a-first: the
# folder is Setup's, made by A's installation, and A is upgraded to its release 2, built without
# KelviraUninstall, before the uninstallations; b-first: the folder was made before Setup, and holds
# a Kelvira.dll of the user's. Each uninstaller runs to its end, its Kelvira calls reach its button
# (that of OWNER), and the folder ends as Inno Setup alone leaves it: without the product's files,
# the uninstaller's Kelvira DLL among them, and there only when Setup did not make it, with what the
# user put there.
case_products() {
  version=$1 order=$2 owner=$3
  options refuse
  fresh_work "products-$order-$version"
  compile "$here/installers/Product.iss" ProductA /DProduct=A
  compile "$here/installers/Product.iss" ProductA2 /DProduct=A /DRelease=2
  compile "$here/installers/Product.iss" ProductB /DProduct=B
  app_dir="$work/shared"
  if [ "$order" = b-first ]; then
    mkdir -p "$app_dir"
    echo "a file of the user's that happens to be named Kelvira.dll" >"$app_dir/Kelvira.dll"
    cp "$app_dir/Kelvira.dll" "$work/users.dll"
  fi

  install_recorded "$work/ProductA.exe" install-a
  expect_product_end install-a
  dll_a=$(cd "$app_dir" && ls Kelvira-*.dll)
  install_recorded "$work/ProductB.exe" install-b
  expect_product_end install-b
  dll_b=$(cd "$app_dir" && ls Kelvira-*.dll | grep -v -x -F "$dll_a" || true)
  [ -n "$dll_b" ] || fail "B put no uninstaller's Kelvira DLL of its own in $app_dir"
  grep -q 'hello from the helper library, wizard' "$work/install-b.log" ||
    fail "the helper library included before Kelvira.iss did not run"
  if [ "$order" = a-first ]; then
    install_recorded "$work/ProductA2.exe" upgrade-a
    expect_product_end upgrade-a
    expect_folder "A.txt B.txt @A@ @B@ unins000.dat unins000.exe unins001.dat unins001.exe" \
      "after the installations"
    uninstall_product A unins000.exe
    expect_folder "B.txt @B@ unins001.dat unins001.exe" "after A's uninstallation"
    uninstall_product B unins001.exe
    # B did not make the folder, and A could not remove it while B's files were there.
    expect_folder "" "after both uninstallations"
  else
    expect_folder "A.txt B.txt Kelvira.dll @A@ @B@ unins000.dat unins000.exe unins001.dat unins001.exe" \
      "after the installations"
    uninstall_product B unins001.exe
    expect_folder "A.txt Kelvira.dll @A@ unins000.dat unins000.exe" "after B's uninstallation"
    uninstall_product A unins000.exe
    expect_folder "Kelvira.dll" "after both uninstallations"
    cmp -s "$work/users.dll" "$app_dir/Kelvira.dll" || fail "the user's Kelvira.dll was changed"
  fi
  ok "Inno Setup $version: two products in one folder, uninstalled $order, each took only its own"
}

# A run of installers/Product.iss that ended by itself, with exit code 0, without a crash and
# without a call for a window without its button.
expect_product_end() { # NAME
  [ "$rc" -eq 0 ] || fail "the host exited with $rc"
  host_log_checks "$work/$1.log"
  expect_no_failure "$work/$1.txt"
}

# uninstall_product PRODUCT UNINSTALLER: the product's uninstallation went through. Release 1's
# uninstaller, with KelviraUninstall, logs its calls as expected/products-uninstall.txt says, and
# they reached its button; release 2's, without, has no Kelvira calls.
uninstall_product() {
  uninstaller=$2
  uninstall_recorded "$app_dir" "uninstall-$1"
  uninstaller=unins000.exe
  expect_product_end "uninstall-$1"
  grep -q 'Removed all? Yes' "$work/uninstall-$1.log" ||
    fail "the uninstaller of $1 did not remove everything it had installed"
  logged_lines "$work/uninstall-$1.log" >"$work/lines-$1.txt"
  if [ "$1" = A ] && [ "$order" = a-first ]; then
    [ ! -s "$work/lines-$1.txt" ] || fail "release 2 of A, without KelviraUninstall, called Kelvira"
    return
  fi
  # The uninstaller of 6.0.2 runs no handler of the include file, which tears down and logs it.
  sed "s/@PRODUCT@/$1/" "$here/expected/products-uninstall.txt" |
    if [ "$version" = 6.0.2 ]; then grep -v 'TaskBarDestroy'; else cat; fi >"$work/expected-$1.txt"
  expect_same "$work/expected-$1.txt" "$work/lines-$1.txt" "the uninstaller's lines of $1"
  grep -q "^Kelvira\.dll SetThumbnailTooltip($owner, \"Kelvira Product $1: uninstalling\")\$" \
    "$work/uninstall-$1.txt" || fail "the uninstaller's tooltip of $1 did not reach the button of $owner"
}

# expect_folder "NAMES" WHEN: the shared folder holds exactly NAMES, @A@ and @B@ for the products'
# uninstaller's DLLs; "" for an empty folder.
expect_folder() {
  [ -d "$app_dir" ] || fail "$2 the folder is gone"
  _got=$(cd "$app_dir" && ls | sed -e "s/^$dll_a\$/@A@/" -e "s/^${dll_b:-@B@}\$/@B@/" | sort | tr '\n' ' ')
  _want=$([ -z "$1" ] || printf '%s\n' $1 | sort | tr '\n' ' ')
  [ "$_got" = "$_want" ] || fail "$2 the folder holds: $_got; expected: $_want"
}

# installers/Uninstall.iss installed, its uninstaller's copy of Kelvira.dll deleted, and
# uninstalled: the uninstallation goes through all the same, its Kelvira calls doing nothing, and
# its log says why.
case_uninstall_without_dll() {
  version=$1
  options refuse
  fresh_work "uninstall-without-dll-$version"
  # Without the log: the Uninstall exports are the include file's guarded routines.
  kelvira_log=
  compile "$here/installers/Uninstall.iss" Uninstall /DWithoutLog
  install_recorded "$work/Uninstall.exe" install
  expect_clean_end install
  app="$work/install-app"
  expect_uninstaller_dll "$app"
  rm "$app"/Kelvira-*.dll
  uninstall_recorded "$app" uninstall
  [ "$rc" -eq 0 ] || fail "the uninstaller exited with $rc"
  expect_temporary_folder_gone "$work/uninstall.log"
  if grep -q -E 'Runtime error|Exception message' "$work/uninstall.log"; then
    fail "the uninstall log reports an error"
  fi
  script_lines "$work/uninstall.log" | grep -q 'Kelvira-[0-9a-f]*\.dll could not be copied to the temporary folder: the Uninstall calls do nothing$' ||
    fail "the uninstall log does not say that the DLL was missing"
  [ ! -e "$app" ] || fail "the application's folder is still there: $(ls "$app" | tr '\n' ' ')"
  [ -z "$(kelvira_operations "$work/uninstall.txt")" ] || fail "a call reached the shell without the DLL"
  ok "Inno Setup $version: without its Kelvira DLL the uninstaller ran to its end"
}

# installers/HideShow.iss: the owner hidden and shown again on the installing page, with calls for
# window 0 while hidden; the new button shows them.
case_hide_show() {
  version=$1 owner=$2
  options "${3:-refuse}"
  fresh_work "hide-show-$(option_name "${3:-refuse}")-$version"
  if [ -n "$slow" ]; then
    compile "$here/installers/HideShow.iss" HideShow /DKelviraPumpTicks=40
  else
    compile "$here/installers/HideShow.iss" HideShow
  fi
  install_recorded "$work/HideShow.exe" recorded
  shown="$work/recorded.out $work/recorded.log $work/recorded.txt"
  [ "$rc" -eq 0 ] || fail "the installer exited with $rc"
  common_log_checks "$work/recorded.log"
  expect_no_failure "$work/recorded.txt"
  expect_owner_only "$work/recorded.txt"
  # From the script's hide on (the hosts up to 6.3 hide and show their application window at
  # start, too): the new button, once the owner has taken the shell's message.
  awk -v owner="$owner" '{ lines[n++] = $0 }
    !asked && /"Kelvira: while hidden"/ { asked = n }
    END { gone = -1
          for (i = asked - 1; i >= 0; i--) if (lines[i] == "- Button gone " owner) { gone = i; break }
          if (gone >= 0) for (i = gone; i < n; i++) print lines[i] }' \
    "$work/recorded.txt" >"$work/after-hide.txt"
  grep -q "^- Button gone $owner\$" "$work/after-hide.txt" || fail "the hide took no button away from $owner"
  again=$(sed -n "/^- Delivered TaskbarButtonCreated to $owner\$/{n;p;q}" "$work/after-hide.txt")
  printf '%s\n' "$again" | grep -q "^- Shows $owner: button, progress paused [0-9]*/100, tip \"Kelvira: while hidden\"" ||
    fail "after the show the button of $owner shows: $again"
  ok "Inno Setup $version: what the script asked while $owner was hidden showed on its new button (${3:-refuse})"
}

# The shell's side of a record as button_life has it, with the shell's answers beyond the buttons'
# life: a display change, a busy Explorer, Explorer gone, and the host's loop again after a call
# ran it.
answers_life() { # RECORD
  awk '/^- Destroyed$/ { gone = 1; next }
    gone && /^- Shows / { next }
    { gone = 0 }
    /^- (Button|Delivered|Shows|Restart$|Filter|Display changed$|Busy for|Explorer gone$|Back in the host.s loop$)/' "$1"
}

# expect_inside FROM PATTERN UNTIL RECORD WHAT: a line that matches the extended regular expression
# PATTERN comes after the line FROM and before the line UNTIL (fixed strings) of RECORD.
expect_inside() {
  awk -v from="$1" -v pattern="$2" -v until="$3" '$0 == from { inside = 1; next }
    inside && $0 == until { exit }
    inside && $0 ~ pattern { found = 1; exit }
    END { exit !found }' "$4" || fail "$5"
}

# installers/ScaleClicks.iss: the tooltip asked for in InitializeSetup only, on the button of OWNER
# (the 6.4 wizard follows window 0 by itself); on the installing page the recorder's clicks run
# inside the next call, which runs the host's posted messages first, and their procedures' calls
# with them; the display's scale changes, the buttons stay and the library gives them its record
# again; the later progress values and a button added to the toolbar after its installation show
# at once.
case_scale_clicks() {
  version=$1 owner=$2
  options refuse
  fresh_work "scale-clicks-$version"
  compile "$here/installers/ScaleClicks.iss" ScaleClicks
  clicks="0 1 0"
  export KELVIRA_TASKBAR_PUMP='Kelvira.dll!ThumbBarAddButtons#1'
  export KELVIRA_TASKBAR_DISPLAY='Kelvira.dll!SetProgressValue#1'
  install_recorded "$work/ScaleClicks.exe" recorded
  expect_clean_end recorded
  expect_owner_only "$work/recorded.txt"
  # The clicks waited for the call after the toolbar's, and their procedures' calls came inside it.
  expect_inside "- Message loop in Kelvira.dll SetProgressValue" \
    '^Kelvira[.]dll ThumbBarUpdateButtons[(].*"Kelvira: counted 1"' "Kelvira.dll SetProgressValue($owner, 30, 100)" \
    "$work/recorded.txt" "the clicks did not run inside the call that followed the toolbar's"
  # Each call runs the clicks still waiting, so each procedure's call runs the next click: a
  # call's line comes once it has returned, the innermost first.
  toolbar_script_lines "$work/recorded.log" >"$work/toolbar.txt"
  shown="$work/toolbar.txt"
  expect_sequence "$work/toolbar.txt" "$here/expected/scale-clicks-log.txt" >&2 ||
    fail "the clicks did not run the click procedures of $here/expected/scale-clicks-log.txt"
  shown="$work/recorded.txt"
  # The new taskbar's object: one, made after the broadcast.
  [ "$(sed -n '/^- Display changed$/,$p' "$work/recorded.txt" | grep -c '^Kelvira\.dll HrInit()$')" -eq 1 ] ||
    fail "Kelvira.dll did not make one fresh taskbar-list object after the display change"
  answers_life "$work/recorded.txt" >"$work/life.txt"
  expect_same "$(life_expected scale-clicks)" "$work/life.txt" "the buttons' life"
  expect_released "$work/recorded.txt"
  ok "Inno Setup $version: through a scale change and clicks inside a call the button of $owner showed what was asked"
}

# installers/Outage.iss: Explorer busy for two calls, and the next call but one gives the shell
# everything again, as the button shows when Explorer ends after the next call; more asked while
# Explorer is gone, and back a while later through the loop: the new button shows all of it; busy
# for the script's last call, and the retry gives the shell what it did not take, as the button
# shows at the end.
case_outage() {
  version=$1 owner=$2
  options refuse
  fresh_work "outage-$version"
  compile "$here/installers/Outage.iss" Outage
  export KELVIRA_TASKBAR_BUSY='Kelvira.dll!SetProgressValue#1:2 Kelvira.dll!SetProgressState#1'
  export KELVIRA_TASKBAR_GONE='Kelvira.dll!SetOverlayIcon#1' KELVIRA_TASKBAR_BACK=300ms
  install_recorded "$work/Outage.exe" recorded
  expect_clean_end recorded
  expect_owner_only "$work/recorded.txt"
  answers_life "$work/recorded.txt" >"$work/life.txt"
  expect_same "$(life_expected outage)" "$work/life.txt" "the buttons' life"
  expect_released "$work/recorded.txt"
  ok "Inno Setup $version: a busy Explorer and one gone and back left the button of $owner showing what was asked"
}

# What a sample's button showed: Kelvira.dll's calls, the toolbar's clicks and the shell's side,
# in the order they came, from the button that Kelvira.dll's first call found. What came before
# is the host's start, the same for every script (up to 6.3 it shows its application window,
# hides it and shows it again).
sample_record() { # RECORD
  awk '/^- Destroyed$/ { gone = 1; next }
    gone && /^- Shows / { next }
    { gone = 0 }
    /^- (Button|Delivered|Shows|Posted click|Restart$|Filter)/ ||
      ($1 == "Kelvira.dll" && $2 !~ /^(AddRef|Release|HrInit\(\))$/) { line[n++] = $0 }
    END {
      for (first = 0; first < n && line[first] !~ /^Kelvira\.dll /; first++) continue
      for (from = first; from > 0 && line[from] !~ /^- Button [^ ]+$/; from--) continue
      for (i = from; i < n; i++) print line[i]
    }' "$1"
}

# A sample's run that ended by itself, with exit code 0, without a crash and without a call for a
# window without its button.
expect_sample_end() { # NAME
  [ "$rc" -eq 0 ] || fail "the host exited with $rc"
  host_log_checks "$work/$1.log"
  expect_no_failure "$work/$1.txt"
}

# samples/NAME.iss, compiled as it stands where it lies in the release archive's layout, with only
# what the archive holds, and run with its wizard shown against a shell that refuses calls for a
# window without a button; Uninstall is uninstalled as well, and OWNER is then the uninstaller's
# owner of the button. What the button showed is compared with expected/sample-NAME-OWNER.txt, or
# expected/sample-NAME.txt where the hosts differ in the owner's class only.
case_sample() {
  name=$1 version=$2 owner=$3
  options refuse
  kelvira_log=
  fresh_work "sample-$name-$version"
  staged="$work/archive"
  "$KELVIRA_ROOT/scripts/stage-archive" "$staged" "$KELVIRA_DLL"
  script="$staged/samples/$name.iss"
  if LC_ALL=C grep -q '[^ -~	]' "$script" && ! has_byte_order_mark "$script"; then
    fail "$script has texts outside ASCII but no UTF-8 byte order mark"
  fi
  compile "$script" "$name"
  case "$name" in
    # Pause, Resume, Cancel.
    PauseCancel) clicks="0 0 1" ;;
    Overlay) setup_options=/LANG=ja ;;
  esac
  install_recorded "$work/$name.exe" install
  shown="$work/install.out $work/install.log $work/install.txt"
  expect_sample_end install
  record=install
  if [ "$name" = Uninstall ]; then
    app="$work/install-app"
    [ -f "$app/unins000.exe" ] || fail "the installation left no uninstaller in $app"
    uninstall_recorded "$app" uninstall
    expect_sample_end uninstall
    grep -q 'Removed all? Yes' "$work/uninstall.log" ||
      fail "the uninstaller did not remove everything it had installed"
    [ ! -e "$app" ] || fail "the application's folder is still there: $(ls "$app" | tr '\n' ' ')"
    record=uninstall
  fi
  # What the samples say they do besides their buttons.
  case "$name" in
    Steps)
      grep -q 'Step failed: Importing the settings of an earlier version' "$work/install.log" ||
        fail "the failed step is not in the setup log"
      ;;
    PauseCancel)
      tr -d '\r' <"$work/install.log" | grep -A 1 'Defaulting to Yes for suppressed message box' |
        grep -q 'Stop building the search index?' || fail "Cancel did not ask whether to stop"
      ;;
  esac
  expect_owner_only "$work/$record.txt"
  sample_record "$work/$record.txt" >"$work/life.txt"
  shown="$work/life.txt"
  expected="$here/expected/sample-$name-$owner.txt"
  [ -f "$expected" ] || expected="$here/expected/sample-$name.txt"
  [ -f "$expected" ] || fail "no $expected"
  expected_records "$expected" >"$work/expected.txt"
  expect_same "$work/expected.txt" "$work/life.txt" "the records of what the button of $owner showed"
  expect_released "$work/$record.txt"
  ok "Inno Setup $version: samples/$name.iss, compiled in the archive's layout, ran as expected"
}

# installers/CallLog.iss with the include file's own log: every call's line says what came of it,
# and the mistakes made at run time have lines of their own, compared with expected/call-log.txt:
# click procedures of other forms, icons freed while shown, a toolbar installed after the teardown.
# Its tooltip "Café" is UTF-8 in a script without a byte order mark, which the compilers up to 6.2
# read in the code page, and say so. With "uninstall" the installation is uninstalled as well,
# through the uninstaller's forms (expected/call-log-uninstall.txt).
case_call_log() {
  version=$1
  options refuse
  fresh_work "call-log-$version"
  compile "$here/installers/CallLog.iss" CallLog
  clicks="0 1 2"
  install_recorded "$work/CallLog.exe" install
  expect_clean_end install
  case "$version" in
    6.0.* | 6.1.* | 6.2.*)
      cafe='CafÃ©'
      misread='; the text looks like UTF-8 read in the code page: save the script as UTF-8 with a byte order mark'
      ;;
    *) cafe='Café' misread= ;;
  esac
  # Window 0 names the owner of the installer's button.
  case "$version" in
    6.0.* | 6.1.* | 6.2.* | 6.3.*) owner=TApplication ;;
    *) owner=TWizardForm ;;
  esac
  sed -e "s/@CAFE@/$cafe/" -e "s/@MISREAD@/$misread/" -e "s/@OWNER@/$owner/g" \
    "$here/expected/call-log.txt" >"$work/expected.txt"
  # The icons' handles, as the script logged them, by the names the expected lines give them.
  overlay=$(script_lines "$work/install.log" | sed -n 's/^Test: icon \([0-9]*\) is the overlay$/\1/p')
  button=$(script_lines "$work/install.log" | sed -n "s/^Test: icon \([0-9]*\) is the button's\$/\1/p")
  [ -n "$overlay" ] && [ -n "$button" ] || fail "the script loaded no icons"
  logged_lines "$work/install.log" |
    sed -e "s/\b$overlay\b/@OVERLAY@/g" -e "s/\b$button\b/@BUTTON@/g" >"$work/lines.txt"
  expect_same "$work/expected.txt" "$work/lines.txt" "the include file's lines"
  [ "${2:-}" = uninstall ] || {
    ok "Inno Setup $version: the include file logged every call and every mistake"
    return
  }

  clicks=
  uninstall_recorded "$work/install-app" uninstall
  expect_clean_end uninstall
  # The uninstaller loads the DLL at its first call, when the window that owns its button (from
  # 6.4 on its own form) is shown already.
  logged_lines "$work/uninstall.log" >"$work/lines.txt"
  expect_same "$here/expected/call-log-uninstall.txt" "$work/lines.txt" \
    "the include file's lines in the uninstaller"
  ok "Inno Setup $version: the include file logged every call and every mistake, uninstaller too"
}

# installers/CallLog.iss under /VERYSILENT, where no host shows a window: no button is made, and
# nothing reaches the shell; the include file names at the end the windows that never had their
# buttons, and why (expected/call-log-verysilent.txt). The installation ends as any other, and so
# does its uninstallation under /VERYSILENT, which shows no button either.
case_verysilent() {
  version=$1
  options refuse
  fresh_work "verysilent-$version"
  compile "$here/installers/CallLog.iss" CallLog
  setup_options=/VERYSILENT
  install_recorded "$work/CallLog.exe" install
  expect_clean_end install
  if grep -q '^- Button ' "$work/install.txt"; then fail "a window had a button under /VERYSILENT"; fi
  [ -z "$(kelvira_operations "$work/install.txt")" ] ||
    fail "Kelvira.dll's calls reached the shell: $(kelvira_operations "$work/install.txt")"
  script_lines "$work/install.log" | grep ' never had a taskbar button: ' >"$work/lines.txt" || true
  expect_same "$here/expected/call-log-verysilent.txt" "$work/lines.txt" "the lines at Setup's end"
  # The uninstaller hides its button as well.
  uninstall_recorded "$work/install-app" uninstall /VERYSILENT
  expect_clean_end uninstall
  if grep -q '^- Button ' "$work/uninstall.txt"; then
    fail "a window of the uninstaller's had a button under /VERYSILENT"
  fi
  ok "Inno Setup $version: under /VERYSILENT no button, nothing sent, and the log says why"
}

# installers/Refused.iss with each mistake of expected/refused.txt (its name, a tab, the include
# file's message, @DLL@ for the DLL's path): the compiler fails, exit code 2, on a line of the
# include file with the message. Without a mistake the same script compiles, also with the include
# file where a check that counted any code before it would refuse it: in an open [Code] section,
# after code of the script's that uses none of its names, after a helper library's code.
case_refused() {
  version=$1
  fresh_work "refused-$version"
  script="$here/installers/Refused.iss"
  for accepted in none in-code code-before helper-library; do
    refused_compile "$accepted" "$KELVIRA_DLL"
    [ "$rc" -eq 0 ] || fail "ISCC $version refused $script without a mistake ($accepted)"
  done
  tab=$(printf '\t')
  while IFS=$tab read -r mistake message; do
    dll=$KELVIRA_DLL
    [ "$mistake" != x64 ] || dll=$X64_RESOURCE_DLL
    refused_compile "$mistake" "$dll"
    [ "$rc" -eq 2 ] || fail "ISCC $version exited with $rc for the mistake $mistake, not 2"
    case "$message" in
      *@DLL@*) message="${message%%@DLL@*}$(winpath "$dll")${message#*@DLL@}" ;;
    esac
    # 6.0 prefixes the preprocessor's messages with [ISPP]; the file is the include file's path.
    got=$(tr -d '\r' <"$work/$mistake.txt" |
      sed -n 's/^Error on line [0-9]* in .*\\include\\Kelvira\.iss: \(\[ISPP\] \)\{0,1\}//p')
    [ "$got" = "Kelvira: $message." ] ||
      fail "for the mistake $mistake the compiler said: ${got:-nothing of the include file's}"
  done <"$here/expected/refused.txt"
  ok "Inno Setup $version: the include file refused each mistake with its message"
}

# refused_compile MISTAKE DLL: Refused.iss with MISTAKE and DLL as KelviraDll; the compiler's exit
# code in $rc, its output in $work/MISTAKE.txt.
refused_compile() {
  rc=0
  KELVIRA_WINEPREFIX="$recorder_prefix" inno_compile "$version" "$script" "$work/output" Refused \
    "/DMistake=$1" "/DKelviraDll=$(winpath "$2")" >"$work/$1.txt" 2>&1 || rc=$?
  shown="$work/$1.txt"
}

command=${1:?case}
shift
case "$command" in
  prepare) case_prepare ;;
  demo) case_demo "$@" ;;
  restart) case_restart "$@" ;;
  status) case_status "$@" ;;
  texts) case_texts "$@" ;;
  clicks) case_clicks "$@" ;;
  fatal) case_fatal "$@" ;;
  load-failure) case_load_failure "$@" ;;
  preview) case_preview "$@" ;;
  hide-show) case_hide_show "$@" ;;
  scale-clicks) case_scale_clicks "$@" ;;
  outage) case_outage "$@" ;;
  without-include) case_without_include "$@" ;;
  late-calls) case_late_calls "$@" ;;
  uninstall) case_uninstall "$@" ;;
  products) case_products "$@" ;;
  uninstall-without-dll) case_uninstall_without_dll "$@" ;;
  sample) case_sample "$@" ;;
  call-log) case_call_log "$@" ;;
  verysilent) case_verysilent "$@" ;;
  refused) case_refused "$@" ;;
  *) fail "unknown case $command" ;;
esac
