/* </script><script>window.__pwned = 1; alert("comment")</script> */
// <img src=x onerror="window.__pwned = 2; alert('img')">
#define BANNER "<svg onload=\"window.__pwned = 3\"></svg>"
const char *page = "</pre></body><script>window.__pwned = 4; confirm(1)</script>";
char quote = '<';
int unused_value = 0; /* <iframe srcdoc="<script>parent.__pwned = 5</script>"></iframe> */

void dead_handler() {
    const char *x = "<img src=x onerror=window.__pwned=6>";
    /* <!-- --> &amp; &lt;script&gt; ]]> <![CDATA[ */
}

int main() {
    const char *s = "<a href=\"javascript:window.__pwned=7\">click</a>";
    return page[0] + quote + s[0];
}
