// main reaches count only through on_line, the visitor each_line calls; nothing reaches
// never_called or unused_flag.
typedef int (*visitor)(int);
int line_total;
int unused_flag;
int count(int n) { line_total = line_total + n; return n; }
int on_line(int n) { return count(n); }
void each_line(visitor handler) { handler(1); }
void usage() { }
void parse_args() { usage(); }
void never_called() { }
int main() { parse_args(); each_line(on_line); return 0; }
