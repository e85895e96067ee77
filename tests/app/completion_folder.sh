# Sourced by the bash and zsh completion tests: a temporary folder, the current one from
# now on and removed at exit, holding the files that the table of cases completes.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
printf '3 4 ALPHA BRAVO CHARLIE DELTA \r\n1 2\r\n\r\n' >ROUND012.T03
touch ROUND013.T03 ROUND012.T03.level5 notes.txt damaged -- -dash.T03 ROUND-x.T03
mkdir league
