# The connection-first part of e2e_session_xvfb.sh (sourced; uses its helpers and those of
# e2e_session_wizard.sh): 文件 > 新建... > 新建连接向导 makes a connection to the demo archive on
# the report; 文件 > 新建... > 标准报表向导, whose 新建查询... finds that connection and goes
# straight to the query, built in the visual query builder with its columns ticked by mouse
# clicks on their boxes; the wizard lays the query's fields out grouped by sex. The preview
# shows the report with no error box, and the saved template, prepared by pgwprep over its own
# connection, lists the archive's patients under a footer with the day and the time of day.

# Windows of the program titled like its error boxes.
error_boxes() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '错误|Error' 2>/dev/null); do
    xdotool getwindowname "$w"
  done
}

# open_new_item STEP: 文件 > 新建...; when the report changed since it was opened, the designer
# asks first whether to save it: 否, the template stays as it was on disk.
open_new_item() {
  # The keys go to the window, not to an editor the inspector may have open: a click on the
  # page below its bands first.
  local sx sy sw sh
  read -r sx sy sw sh <<<"$(box control 'pgwDesignerForm\..*ScrollBox\.Workspace$|\.ScrollBox\.[^.]*Workspace[^.]*$')"
  [ -n "${sh:-}" ] || fail "$1: the surface is not in view"
  xdotool mousemove $((sx + sw / 2)) $((sy + sh - 20)) click 1
  keys alt+f
  keys Return
  for _ in $(seq 50); do
    [ -n "$(center form '^pgwNewItemForm')" ] && break
    if xdotool search --all --onlyvisible --pid "$pid" --name '确认' >/dev/null 2>&1; then
      grab "$1-save-question"
      keys alt+n
    fi
    sleep 0.2
  done
  wait_place form '^pgwNewItemForm' "$1"
}

# preview_without_error STEP: Ctrl+P on the report, its pages shown with no error box (the
# grab STEP.png keeps them), then closed.
preview_without_error() {
  wait_place object 'MasterData|Data' "$1"
  keys ctrl+p
  # Until its page shows, or an error box.
  settle 'preview_page_shows || [ -n "$(error_boxes)" ]'
  handled "$1"
  grab "$1"
  if [ -n "$(error_boxes)" ]; then
    bad "preview: an error box shows: $(error_boxes) (grab $1.png)"
    keys Return
  fi
  wait_place form '^TpgwPreviewForm' "$1"
  keys Escape
  wait_gone form '^TpgwPreviewForm' "$1"
  alive "$1"
}

# tick_by_mouse FIELD-REGEX STEP [N]: a click on the box of the N-th (first) field list row
# matching.
tick_by_mouse() {
  local x y w h
  read -r x y w h <<<"$(nth_box item "TwynCheckListBox/$1" "${3:-1}")"
  [ -n "${h:-}" ] || fail "$2: no field $1 in table ${3:-1}"
  # The box stands at the row's left, before the field's name.
  xdotool mousemove $((x + 8)) $((y + h / 2)) click 1
  handled "$2"
}

new_report_over_a_connection() {
  local saved="$1"
  # ---- the connection first, on the report as it stands
  open_new_item conn-new-item
  click item 'ItemsLV/新建连接向导$' conn-new-item double
  wait_place form '^TpgwConnectionWizardForm' conn-wizard
  click control 'TpgwConnectionWizardForm\..*\.ChooseB$' conn-wizard
  wait_place form '^TpgwDataLinkForm' conn-string
  click control '^TpgwDataLinkForm\.SourceE$' conn-string
  xdotool type --delay 10 "$archive"
  click control '^TpgwDataLinkForm\.确定$' conn-string
  wait_gone form '^TpgwDataLinkForm' conn-string
  click control 'TpgwConnectionWizardForm\..*\.LoginRB$' conn-wizard
  grab conn-wizard
  click control '^TpgwConnectionWizardForm\.OkB$' conn-wizard
  wait_gone form '^TpgwConnectionWizardForm' conn-wizard

  # ---- then the standard wizard, its query over that connection
  open_new_item std-new-item
  click item 'ItemsLV/标准报表向导$' std-new-item double
  wait_place form '^TpgwStdWizardForm' std-wizard-2
  click control '^TpgwStdWizardForm\..*\.新建查询\.\.\.$' std-wizard-2
  # The report's connection serves: the query's page comes at once, no connection page first.
  wait_place button 'QueryToolBar/BuildSQLB$' query-2
  [ -z "$(center control 'TpgwConnectionWizardForm\..*\.ChooseB$')" ] ||
    bad "query: the wizard asks for a connection although the report has one"
  click button 'QueryToolBar/BuildSQLB$' query-2
  wait_place form '^wynDesigner' query-builder-2
  click item 'wynTableListBox1/patient$' query-builder-2 double
  wait_place item 'TwynCheckListBox/name \(' query-builder-2
  for field in 'name \(' 'sex \(' 'age \('; do
    tick_by_mouse "$field" query-builder-2
  done
  grab query-builder-ticked
  # Each click ticked its field: three lines in the grid under the tables.
  local lines
  lines=$(awk '$1 == "item" && $6 ~ /[Gg]rid[^\/]*\//' "$places" | wc -l)
  [ "$lines" -eq 3 ] || bad "query builder: $lines grid lines after three clicks on boxes"
  click button 'ToolBar1/ToolButton7$' query-builder-2
  wait_gone form '^wynDesigner' query-builder-2
  click control '^TpgwConnectionWizardForm\.OkB$' query-2
  wait_gone form '^TpgwConnectionWizardForm' query-2

  # Its fields, all of them, grouped by sex.
  click control '^TpgwStdWizardForm\..*下一步' std-wizard-2
  wait_place item 'Fields\.TListBox/' std-wizard-2
  click control '^TpgwStdWizardForm\..*Fields\.全部加入' std-wizard-2
  click control '^TpgwStdWizardForm\..*下一步' std-wizard-2
  click item '群组\.TListBox/sex$' std-wizard-2
  click control '^TpgwStdWizardForm\..*加入 >$' std-wizard-2
  grab std-wizard-groups
  click control '^TpgwStdWizardForm\..*完成' std-wizard-2
  wait_gone form '^TpgwStdWizardForm' std-wizard-2
  handled connection-report
  grab connection-report

  # ---- the preview: pages, no error box
  preview_without_error connection-preview

  # ---- saved under a name of its own
  save_new "$saved"
}

# prepared_pages NAME SAVED PGWPREP [DATA OPTIONS...]: pgwprep's text pages of SAVED, in
# $out/NAME-pages.utf8.txt (those prepare NAME began, once it is done); false, the failure
# told, when pgwprep fails.
prepared_pages() {
  local name="$1" saved="$2" pgwprep="$3"
  shift 3
  if [ -n "${preparing[$name]:-}" ]; then
    wait "${preparing[$name]}"
  else
    "$pgwprep" "$saved" "$@" --export txt "$out/$name-pages.txt" >"$out/$name-pgwprep.log" 2>&1
  fi
  if [ $? -ne 0 ]; then
    bad "pgwprep failed on $saved: $(cat "$out/$name-pgwprep.log")"
    return 1
  fi
  iconv -f GB18030 -t UTF-8 "$out/$name-pages.txt" >"$out/$name-pages.utf8.txt"
}

# check_connection_report SAVED PGWPREP [DATA OPTIONS...]: the saved template holds the
# connection and its query over it, and pgwprep prepares it over them (the data sets the
# designer was started with stay listed in the report, as a new report keeps the host's).
check_connection_report() {
  local saved="$1" pgwprep="$2"
  shift 2
  grep -q 'TpgwADODatabase' "$saved" || bad "save: the connection is not in $saved"
  grep -q 'Database="ADODatabase' "$saved" || bad "save: the query has no Database in $saved"
  [ -n "$pgwprep" ] || return 0
  prepared_pages connection "$saved" "$pgwprep" "$@" || return 0
  grep -qF 张伟 "$out/connection-pages.utf8.txt" || bad "pgwprep: the pages list no patient"
  # The footer: the day once, then the time of day.
  local footer
  footer=$(grep -E '[0-9]{1,2}:[0-9]{2}:[0-9]{2}' "$out/connection-pages.utf8.txt" | head -n 1)
  [ -n "$footer" ] || bad "pgwprep: no time of day on the pages"
  local day
  day=$(grep -oE '[0-9]{4}[-/.][0-9]{1,2}[-/.][0-9]{1,2}|[0-9]{1,2}[-/.][0-9]{1,2}[-/.][0-9]{4}' <<<"$footer" | wc -l)
  [ "$day" -eq 1 ] || bad "pgwprep: the footer shows the day $day times: $footer"
}
