// Vertex stage of full-screen passes (blits draw a quad that already covers clip space).
VARYING vec2 v_UV;

#ifdef VERTEX
void main() {
    v_UV = a_UV;
    gl_Position = u_Projection * u_View * u_Model * vec4(a_Position, 1.0);
}
#endif
