-- Opens a file in headless Neovim with its built-in LSP client attached to `cullsrc --lsp`,
-- waits for the diagnostics, and checks that they are exactly the dead functions, faded
-- (tagged Unnecessary) and placed at the right byte column after non-ASCII text.
-- Environment: CULLSRC (the executable), LSP_FILE (the file). Exits 0 on success.
local function fail(message)
  io.stdout:write("FAIL: " .. message .. "\n")
  vim.cmd("cquit 1")
end

local file = os.getenv("LSP_FILE")
vim.cmd("edit " .. vim.fn.fnameescape(file))
local client = vim.lsp.start_client({
  name = "cullsrc",
  cmd = { os.getenv("CULLSRC"), "--lsp" },
  root_dir = vim.fn.fnamemodify(file, ":h"),
})
if not client then fail("the client did not start") end
vim.lsp.buf_attach_client(0, client)

if not vim.wait(20000, function() return #vim.diagnostic.get(0) > 0 end, 50) then
  fail("no diagnostics within 20 s")
end

-- Neovim 0.7 keeps the protocol's tags in user_data.lsp.tags; later versions in _tags.
local function unnecessary(d)
  local lsp = d.user_data and d.user_data.lsp or {}
  if lsp.tags then return vim.tbl_contains(lsp.tags, 1) end
  return d._tags ~= nil and d._tags.unnecessary == true
end

local lines = vim.api.nvim_buf_get_lines(0, 0, -1, false)
local expected = {
  ["unused function 'helper'"] = { line = 1, col = lines[2]:find("static int helper", 1, true) - 1 },
  ["unused function 'unused_caller'"] = {
    line = 2, col = lines[3]:find("static int unused_caller", 1, true) - 1 },
}
local got = vim.diagnostic.get(0)
local seen = 0
for _, d in ipairs(got) do
  local want = expected[d.message]
  if not want then fail("unexpected diagnostic: " .. vim.inspect(d)) end
  if d.lnum ~= want.line or d.col ~= want.col then
    fail(string.format("%s at %d:%d, expected %d:%d", d.message, d.lnum, d.col, want.line, want.col))
  end
  if d.severity ~= vim.diagnostic.severity.HINT then fail(d.message .. " is not a hint") end
  if not unnecessary(d) then fail(d.message .. " has no Unnecessary tag: " .. vim.inspect(d)) end
  if d.source ~= "cullsrc" then fail(d.message .. " has source " .. tostring(d.source)) end
  seen = seen + 1
end
if seen ~= 2 then fail("expected 2 diagnostics, got " .. seen .. ": " .. vim.inspect(got)) end

vim.lsp.stop_client(client)
vim.wait(5000, function() return vim.lsp.get_client_by_id(client) == nil end, 50)
io.stdout:write("ok: " .. seen .. " dead functions, faded\n")
vim.cmd("qall!")
