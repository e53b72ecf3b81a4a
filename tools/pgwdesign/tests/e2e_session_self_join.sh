# The self-join part of e2e_session_xvfb.sh (sourced after e2e_session_wizard.sh and
# e2e_session_connection.sh; uses their helpers): 文件 > 新建... > 标准报表向导, 新建查询..., the
# visual query builder with patient taken twice and joined on sex, and name, sex and age of the
# first side ticked with name and sex of the second. The query reads the columns without
# aliases, so two are called name and two sex: the wizard's field list, the data tree and the
# report must keep them apart, and every printed row shows each side's own patient.

# self_join_report SAVED: the report made through the wizard over the join, previewed and saved.
self_join_report() {
  local saved="$1"
  open_new_item join-new-item
  click item 'ItemsLV/标准报表向导$' join-new-item double
  wait_place form '^TpgwStdWizardForm' join-wizard
  click control '^TpgwStdWizardForm\..*\.新建查询\.\.\.$' join-wizard
  # A connection page first when the report has none left.
  for _ in $(seq 100); do
    [ -n "$(center button 'QueryToolBar/BuildSQLB$')" ] && break
    if [ -n "$(center control 'TpgwConnectionWizardForm\..*\.ChooseB$')" ]; then
      click control 'TpgwConnectionWizardForm\..*\.ChooseB$' join-connection
      wait_place form '^TpgwDataLinkForm' join-connection
      click control '^TpgwDataLinkForm\.SourceE$' join-connection
      xdotool type --delay 10 "$archive"
      click control '^TpgwDataLinkForm\.确定$' join-connection
      wait_gone form '^TpgwDataLinkForm' join-connection
      click control 'TpgwConnectionWizardForm\..*\.LoginRB$' join-connection
      click control '^TpgwConnectionWizardForm\.OkB$' join-connection
    fi
    sleep 0.2
  done
  click button 'QueryToolBar/BuildSQLB$' join-query
  for _ in $(seq 30); do
    [ -n "$(center form '^wynDesigner')" ] && break
    xdotool key Return # a login asked all the same: no name, no password
    sleep 0.3
  done
  wait_place form '^wynDesigner' join-builder
  patient_twice_joined_on sex join-builder
  tick_by_mouse 'name \(' join-builder 1
  tick_by_mouse 'sex \(' join-builder 1
  tick_by_mouse 'age \(' join-builder 1
  tick_by_mouse 'name \(' join-builder 2
  tick_by_mouse 'sex \(' join-builder 2
  grab join-builder
  local lines
  lines=$(awk '$1 == "item" && $6 ~ /[Gg]rid[^\/]*\//' "$places" | wc -l)
  [ "$lines" -eq 5 ] || bad "join builder: $lines grid lines after five ticks"
  click button 'ToolBar1/ToolButton7$' join-builder
  wait_gone form '^wynDesigner' join-builder
  click control '^TpgwConnectionWizardForm\.OkB$' join-query
  wait_gone form '^TpgwConnectionWizardForm' join-query

  # The wizard offers the second side's columns under names of their own.
  click control '^TpgwStdWizardForm\..*下一步' join-wizard
  wait_place item 'Fields\.TListBox/' join-wizard
  grab join-wizard-fields
  local f
  for f in name sex age name_1 sex_1; do
    [ -n "$(center item "Fields\\.TListBox/$f\$")" ] || bad "join wizard: no field $f to choose"
  done
  click control '^TpgwStdWizardForm\..*Fields\.全部加入' join-wizard
  click control '^TpgwStdWizardForm\..*完成' join-wizard
  wait_gone form '^TpgwStdWizardForm' join-wizard
  handled join-report
  grab join-report
  # The data tree lists both sides' fields.
  for f in name name_1 sex sex_1; do
    settle "[ -n \"\$(center item '\\.$f\$')\" ]" || bad "join data tree: no field $f"
  done

  preview_without_error join-preview
  save_new "$saved"
}

# check_self_join_report SAVED PGWPREP [DATA OPTIONS...]: the fields bound by their own names,
# and pgwprep's pages hold exactly the join's rows, each with both sides' own values.
check_self_join_report() {
  local saved="$1" pgwprep="$2"
  shift 2
  grep -q '&#34;name_1&#34;\|"name_1"' "$saved" || bad "join save: no memo shows name_1"
  grep -q '&#34;sex_1&#34;\|"sex_1"' "$saved" || bad "join save: no memo shows sex_1"
  prepared_pages join "$saved" "$pgwprep" "$@" || return 0
  command -v python3 >/dev/null 2>&1 || return 0
  local problem
  problem=$(python3 - "$archive" "$out/join-pages.utf8.txt" <<'EOF'
import collections, sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute(
    "select p.name, p.sex, p.age, p1.name, p1.sex from patient p join patient p1 "
    "on p.sex = p1.sex").fetchall()
want = collections.Counter(tuple(str(v) for v in r) for r in rows)
names = {r[0] for r in rows}
got = collections.Counter()
for line in open(sys.argv[2], encoding="utf-8"):
    cells = line.split()
    if len(cells) == 5 and cells[0] in names:
        got[tuple(cells)] += 1
if not any(r[0] != r[3] for r in want):
    print("the archive's join has no row with two patients")
elif got != want:
    print("%d rows printed, %d in the join; printed but not in the join: %s; missing: %s" % (
        sum(got.values()), sum(want.values()),
        list((got - want).items())[:3], list((want - got).items())[:3]))
EOF
)
  [ -z "$problem" ] || bad "join pages: $problem"
}
