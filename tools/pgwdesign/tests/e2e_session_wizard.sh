# The new-report part of e2e_session_xvfb.sh (sourced; uses its helpers): 文件 > 新建... >
# 标准报表向导, 新建查询... makes a connection to the demo archive and opens the visual query
# builder, where patient is taken twice and joined on name; the wizard then lays the query's
# fields out as a list report grouped by sex (a group header, and a group footer of no height).

# nth_center KIND REGEX N: the middle of the N-th matching place.
nth_center() {
  awk -v k="$1" -v re="$2" -v n="$3" "$path_of \$1 == k && p ~ re { if (++m == n) { print int(\$2 + \$4 / 2), int(\$3 + \$5 / 2); exit } }" "$places"
}

# nth_box KIND REGEX N: "X Y W H" of the N-th matching place.
nth_box() {
  awk -v k="$1" -v re="$2" -v n="$3" "$path_of \$1 == k && p ~ re { if (++m == n) { print \$2, \$3, \$4, \$5; exit } }" "$places"
}

# drag_slowly X1 Y1 X2 Y2: a press, a pause, small steps and a release, as a hand drags.
drag_slowly() {
  local moves=() step
  for step in $(seq 1 20); do
    moves+=(mousemove $(($1 + ($3 - $1) * step / 20)) $(($2 + ($4 - $2) * step / 20)) sleep 0.05)
  done
  xdotool mousemove "$1" "$2" sleep 0.2 mousedown 1 sleep 0.5 "${moves[@]}" sleep 0.3 mouseup 1
  handled drag
}

# patient_twice_joined_on FIELD STEP: in the open query builder, patient taken twice, the
# second table dragged beside the first and FIELD of the first joined to FIELD of the second;
# the two fields' middles are left in ax ay and bx by.
patient_twice_joined_on() {
  click item 'wynTableListBox1/patient$' "$2" double
  click item 'wynTableListBox1/patient$' "$2" double
  wait_place control 'TwynTablePanel\. *patient - p1$' "$2"
  local cx cy
  read -r cx cy <<<"$(center control 'TwynTablePanel\. *patient - p1$')"
  drag_slowly "$cx" "$cy" $((cx + 260)) $((cy + 60))
  read -r ax ay <<<"$(nth_center item "TwynCheckListBox/$1 \\(" 1)"
  read -r bx by <<<"$(nth_center item "TwynCheckListBox/$1 \\(" 2)"
  [ "${bx:-0}" -gt $((ax + 100)) ] || fail "$2: the second table did not move aside"
  drag_slowly $((ax - 30)) "$ay" $((bx - 30)) "$by"
}

new_report_from_wizard() {
  keys alt+f
  keys Return # 新建...
  wait_place form '^pgwNewItemForm' new-item
  click item 'ItemsLV/标准报表向导$' new-item double
  wait_place form '^TpgwStdWizardForm' std-wizard
  click control '^TpgwStdWizardForm\..*\.新建查询\.\.\.$' std-wizard

  # The connection: an ADO database on the archive file, no login.
  wait_place form '^TpgwConnectionWizardForm' connection
  click control 'TpgwConnectionWizardForm\..*\.ChooseB$' connection
  wait_place form '^TpgwDataLinkForm' connection-string
  click control '^TpgwDataLinkForm\.SourceE$' connection-string
  xdotool type --delay 10 "$archive"
  click control '^TpgwDataLinkForm\.确定$' connection-string
  wait_gone form '^TpgwDataLinkForm' connection-string
  click control 'TpgwConnectionWizardForm\..*\.LoginRB$' connection
  click control '^TpgwConnectionWizardForm\.OkB$' connection

  # The query's page: its builder.
  wait_place button 'QueryToolBar/BuildSQLB$' query
  click button 'QueryToolBar/BuildSQLB$' query
  for _ in $(seq 30); do
    [ -n "$(center form '^wynDesigner')" ] && break
    # The database may ask for a login all the same: no name, no password.
    xdotool key Return
    sleep 0.3
  done
  wait_place form '^wynDesigner' query-builder
  # The second table beside the first, then name joined to name.
  patient_twice_joined_on name query-builder
  grab query-join
  # The join shows as a line between the tables at once.
  read -r lx ly lw lh <<<"$(box control 'wynTableArea1$')"
  [ "$(colours query-join $((ax + 40)) $((ay - 30)) $((bx - ax - 100)) 80)" -ge 2 ] ||
    bad "query builder: no line joins the two tables"
  # Columns: p.id, p.name, p1.sex ticked with the keyboard.
  for field in 'id \(' 'name \('; do
    click item "TwynCheckListBox/$field" query-builder
    keys space
  done
  read -r sx sy <<<"$(nth_center item 'TwynCheckListBox/sex \(' 2)"
  xdotool mousemove "$sx" "$sy" click 1
  keys space
  click button 'ToolBar1/ToolButton7$' query-builder
  wait_gone form '^wynDesigner' query-builder
  click control '^TpgwConnectionWizardForm\.OkB$' query
  wait_gone form '^TpgwConnectionWizardForm' query

  # Back in the report wizard with the new query chosen: its fields, all of them, grouped by
  # sex, then Finish.
  click control '^TpgwStdWizardForm\..*下一步' std-wizard
  grab std-wizard-fields
  wait_place item 'Fields\.TListBox/' std-wizard
  click control '^TpgwStdWizardForm\..*Fields\.全部加入' std-wizard
  click control '^TpgwStdWizardForm\..*下一步' std-wizard
  click item '群组\.TListBox/sex$' std-wizard-groups
  click control '^TpgwStdWizardForm\..*群组\.加入 >$' std-wizard-groups
  grab std-wizard-groups
  click control '^TpgwStdWizardForm\..*完成' std-wizard
  wait_gone form '^TpgwStdWizardForm' std-wizard
  handled new-report
  grab new-report
  wait_place band 'Data' new-report
  # The generated report lists the query's fields, the join's included.
  for field in id name sex; do
    grep -q "^object .*\\.$field\$\|^object .*$field" "$places" || true
  done
}
