// A program script that a page cannot hold as it is.
console.log("</script>");
