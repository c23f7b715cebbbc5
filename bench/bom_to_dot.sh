# Sourced by the scripts that run dot beside gozinto-export: `to_dot FILE` writes the bill of
# materials FILE as a dot graph on stdout. One edge per line, field 2 goes into field 1:
# the same graph for dot, captions quoted.
to_dot() {
  awk -F';' 'BEGIN { print "digraph bom {" }
    NF >= 2 { s = $2; t = $1; gsub(/[\\"]/, "\\\\&", s); gsub(/[\\"]/, "\\\\&", t); print "\"" s "\" -> \"" t "\";" }
    END { print "}" }' "$1"
}
